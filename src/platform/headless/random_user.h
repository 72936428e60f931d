// A random user: seeded steps of every kind a person can make on the
// program, queued on a headless backend.
//
// Each step() draws one action from the generator and queues its events:
// typed characters (printable, code page 437 symbols, control bytes), keys of
// every kind with any shift state (F1-F12, arrows, Page keys, Home, End,
// Insert, Delete, Backspace, Tab and Shift+Tab, Enter, Esc), Alt and Ctrl
// letters, a key's down and up apart with other events between them, mouse
// presses, releases, drags, double clicks and the wheel at any cell, pastes
// of random text, terminal resizes, and pauses that let timers fire.
//
// Looking at the toolkit when it draws a step makes the steps worth taking:
// a good share of clicks land on a control of the front form, and a good
// share of Alt letters are the access keys of its captions and menu titles,
// so random runs reach the dialogs and modeless forms instead of beeping at
// the desktop. The same seed on the same program state gives the same steps.
#pragma once

#include <cstdint>
#include <random>
#include <string>

#include "platform/forms/toolkit.h"
#include "platform/headless/headless.h"

namespace quorvex {

class RandomUser {
 public:
  struct Options {
    // Characters never typed or pasted. A soak over a real file system keeps
    // '/' out so that no typed file name can reach outside its folder.
    std::string neverType;
    // Per thousand steps: terminal resizes and jumps of the local clock to
    // just before midnight (0 leaves them out).
    int resizesPerMille = 3;
    int midnightsPerMille = 1;
  };

  RandomUser(std::uint32_t seed, ui::Toolkit& toolkit, HeadlessBackend& script, ManualClock& clock,
             Options options);
  RandomUser(std::uint32_t seed, ui::Toolkit& toolkit, HeadlessBackend& script, ManualClock& clock)
      : RandomUser(seed, toolkit, script, clock, Options{}) {}

  // Queues the events of one random step.
  void step();

  // The generator, for a caller's own choices in the same run.
  std::mt19937& rng() { return rng_; }

 private:
  int pick(int n);  // uniform in [0, n)
  bool chance(int perMille);
  std::uint8_t randomChar();
  std::string randomText(int maxLength);
  int randomShift();
  void typeChar();
  void pressKey();
  void accessKey();
  void keyDownAndUpApart();
  void clickSomewhere();
  void clickControl();
  void dragOrWheel();
  void pasteText();
  void resizeTerminal();
  void moveClock();

  std::mt19937 rng_;
  ui::Toolkit& tk_;
  HeadlessBackend& script_;
  ManualClock& clock_;
  Options options_;
};

}  // namespace quorvex
