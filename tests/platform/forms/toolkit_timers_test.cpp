// Timers on the toolkit's clock.
#include "platform/forms/toolkit.h"

#include <gtest/gtest.h>

#include "headless_fixture.h"

namespace quorvex::ui {
namespace {

using namespace std::chrono_literals;

// ---- Timers ----------------------------------------------------------------------

TEST_F(HeadlessTest, TimersTickWithTheClockEvenUnderAMessageBox) {
  Form f(tk, "F");
  makeForm(f);
  auto& timer = f.add<Timer>("Timer1", 0, 0, 1, 1);
  timer.interval = 60000;
  int ticks = 0;
  timer.onTimer = [&] { ++ticks; };
  auto& b = f.add<CommandButton>("B", 0, 0, 1, 5);
  b.onClick = [&] { MessageBox(tk, "Wait"); };
  f.show();
  screen.advance(59999ms).call([&] { EXPECT_EQ(ticks, 0); });
  screen.advance(1ms).call([&] { EXPECT_EQ(ticks, 1); });
  screen.advance(180000ms).call([&] { EXPECT_EQ(ticks, 4); });
  screen.key(key::kEnter, 0, '\r')
      .advance(60000ms)
      .call([&] { EXPECT_EQ(ticks, 5); })
      .key(key::kEnter, 0, '\r');
  screen.call([&] { timer.enabled = false; }).advance(600000ms);
  tk.run();
  EXPECT_EQ(ticks, 5);
}

TEST_F(HeadlessTest, ATimerEnabledAgainStartsAFreshInterval) {
  Form f(tk, "F");
  makeForm(f);
  auto& timer = f.add<Timer>("T", 0, 0, 1, 1);
  timer.interval = 1000;
  int ticks = 0;
  timer.onTimer = [&] { ++ticks; };
  f.show();
  screen.advance(900ms).call([&] { timer.enabled = false; }).call([&] { timer.enabled = true; });
  screen.advance(900ms).call([&] { EXPECT_EQ(ticks, 0); }).advance(100ms);
  tk.run();
  EXPECT_EQ(ticks, 1);
}

}  // namespace
}  // namespace quorvex::ui
