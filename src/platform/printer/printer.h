// Printer output: the destination `PrinterDevice`, lines, new page, end of document.
//
// The device name is opened when the first text is printed after it was set
// or after the last end of document:
// - "LPT1", "LPT2", "LPT3", with or without the colon, and the empty name
//   (which stands for "LPT1:") are the machine's printers: the setting
//   QUORVEX_LPTn may name a file or device path to write to; without it the
//   document is handed to the system print spooler (`lp`, run directly, never
//   through a shell), one print job per document. When neither can be had the
//   open fails with error 68 "Device unavailable".
// - A port named with its colon ("LPT1:" to "LPT3:", and the empty name) is
//   opened for writing from its start (the first document after setDevice;
//   the further copies of the run follow it); any other name, a file path
//   such as "notes:" included, is opened for appending and created when
//   missing.
// Text is code page 437 inside the program and written as UTF-8.
// Every failure raises RuntimeError with the platform's code (disk full 61,
// permission denied 70, path not found 76, ...); the output is then closed,
// so the next print starts a fresh open.
#pragma once

#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quorvex {

// Where the printer ports lead: read from the process environment by default;
// tests give their own.
struct PrinterEnvironment {
  // QUORVEX_LPT1 ... QUORVEX_LPT3 and PATH.
  std::function<std::optional<std::string>(const std::string& name)> getenv;
  // The spooler command, looked up on PATH when it holds no slash.
  std::string spooler = "lp";
  // How long a device may refuse output, or the spooler may run, before
  // printing fails with error 24 "Device timeout" instead of hanging.
  std::chrono::milliseconds timeout{30000};
  static PrinterEnvironment FromProcess();
};

// The bytes that Printer::print writes for `line`: its UTF-8 form, every
// byte as its glyph, and the line end. For writers of the same documents
// elsewhere (the statements of the command line).
std::string PrintedLine(std::string_view line);
// The same bytes, appended to `out`.
void AppendPrintedLine(std::string& out, std::string_view line);

// The bytes of Printer::newPage.
inline constexpr std::string_view kNewPage = "\f";

class Printer {
 public:
  explicit Printer(PrinterEnvironment env = PrinterEnvironment::FromProcess());
  ~Printer();
  Printer(const Printer&) = delete;
  Printer& operator=(const Printer&) = delete;

  const std::string& device() const { return device_; }
  // Sets `PrinterDevice`; closes (and ends) any output still open first.
  void setDevice(std::string name);
  // Prints a line and the line end. Every byte of the line, a control byte
  // included, is printed as its glyph, so only the line end ends the line.
  void print(std::string_view line);
  // Prints text without a line end; tab, line feed, form feed and carriage
  // return in it stay control characters.
  void write(std::string_view text);
  // A new page: the form feed character, without a line end.
  void newPage();
  // Ends the document: flushes and closes the output; for the spooler,
  // submits the print job. Does nothing when nothing is open.
  void endDoc();
  bool isOpen() const;
  // Which files may be printed to. The guard is called with a file target's
  // UTF-8 path (relative to the current folder) before it is opened or
  // created, `fd` -1, and again with the opened descriptor before anything
  // is emptied or written; it raises RuntimeError to refuse. A refused print
  // fails with the guard's error and leaves the file as it was: a file the
  // open itself created is removed again. The settings QUORVEX_LPTn name
  // file targets too. Without a guard every file may be printed to.
  using WriteGuard = std::function<void(const std::string& path, int fd)>;
  void setWriteGuard(WriteGuard guard);
  // Whether the guard lets the UTF-8 path `file` be printed to, judged
  // before an open.
  bool mayWrite(const std::string& file) const;

 private:
  void open();
  void put(std::string_view utf8);  // already converted
  void closeOutput(bool submit);

  PrinterEnvironment env_;
  std::string device_;
  int fd_ = -1;
  bool openedSinceSet_ = false;  // a document was opened since setDevice
  std::string spoolPath_;        // a document gathered for the spooler
  WriteGuard guard_;
};

}  // namespace quorvex
