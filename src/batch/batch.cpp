#include "batch/batch.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>

#include "batch/account_pipeline.h"
#include "batch/book_check.h"
#include "batch/book_copy.h"
#include "batch/book_export.h"
#include "batch/book_import.h"
#include "batch/book_reports.h"
#include "batch/output_file.h"
#include "batch/payoff_account.h"
#include "batch/plan_command.h"
#include "book/account_database.h"
#include "book/server_book.h"
#include "common/cp437.h"
#include "common/day_number.h"
#include "common/format_mask.h"
#include "errors/errors.h"
#include "platform/pgstore/pg_store.h"

namespace quorvex::batch {

namespace {

constexpr int kFailed = 1, kUsage = 2;

int UsageError(std::ostream& err, const std::string& text) {
  err << "quorvex: " << text << "\nTry 'quorvex --help' for more information.\n";
  return kUsage;
}

// A name typed on the command line in the program's code page; nullopt when
// it holds a character no account can hold.
std::optional<std::string> NameArgument(const std::string& utf8) {
  // A character that code page 437 lacks cannot come back as it was, so converting there and back
  // and comparing with the typed text shows whether anything was lost.
  std::string cp437 = Utf8ToCp437(utf8);
  if (Cp437ToUtf8Text(cp437) != utf8) return std::nullopt;
  return cp437;
}

// Standard output did not take the text (a full disk): says why and gives
// `status`.
int OutputFailed(const BatchContext& ctx, int status) {
  try {
    CheckStream(*ctx.out);
  } catch (...) {
    *ctx.err << ErrorLine("standard output", CurrentErrorCode()) << '\n';
  }
  return status;
}

// Writes `text` to standard output and sees that it got there: 0, else the
// error said and 1.
int WriteToStandardOutput(const BatchContext& ctx, std::string_view text) {
  errno = 0;
  ctx.out->write(text.data(), static_cast<std::streamsize>(text.size()));
  ctx.out->flush();
  return *ctx.out ? 0 : OutputFailed(ctx, kFailed);
}

class Runner {
 public:
  Runner(const CommandLine& c, const BatchContext& ctx) : c_(c), ctx_(ctx) {}

  int run() {
    switch (c_.command) {
      case Command::kStatement:
        return statements();
      case Command::kCsv:
        return csv();
      case Command::kPayoff:
        return payoff();
      case Command::kJson:
        return json();
      case Command::kPlan:
        return plan();
      case Command::kCheck:
        return check();
      case Command::kImport:
        return import();
      case Command::kInit:
        return init();
      case Command::kCopyBook:
        return copyBook();
      default:
        return kUsage;
    }
  }

 private:
  std::ostream& err() { return *ctx_.err; }

  int usage(const std::string& text) { return UsageError(err(), text); }

  int WriteOut(std::string_view text) { return WriteToStandardOutput(ctx_, text); }

  // Opens the book, or says why not (see bookError).
  std::unique_ptr<store::RecordTable> open() {
    try {
      return OpenAccountDatabaseReadOnly(ctx_.place);
    } catch (...) {
      bookError();
      return nullptr;
    }
  }

  // The error line of the book's error being handled (call it only inside
  // a catch block): what the store found when it says, else the error's
  // text. True when the book waits for a recovery, which no command may
  // make: one start of the program does.
  bool bookError() { return placeError(ctx_.place); }

  // The same for the book at `place`.
  bool placeError(const BookPlace& place) {
    const std::string book = place.shownName();
    try {
      throw;
    } catch (const store::UnfinishedChange&) {
      err() << "quorvex: " << book
            << ": an unfinished change must be recovered: start quorvex once on this book\n";
      return true;
    } catch (const store::BookInUse& e) {
      // As the full-screen program says it: who holds the book.
      err() << "quorvex: " << book << ": in use by "
            << (e.holder() > 0 ? "process " + std::to_string(e.holder()) : "another program")
            << " (error " << e.code() << ")\n";
    } catch (const pgstore::NoBookThere& e) {
      // A database that is not there at all is told in libpq's words.
      if (e.detail().empty() || e.detail() == e.note()) {
        err() << "quorvex: " << e.note() << " (error " << e.code() << ")\n";
      } else {
        err() << "quorvex: " << book << ": " << server_book::FaultText(e.detail(), place.address)
              << " (error " << e.code() << ")\n";
      }
    } catch (const store::Refusal& e) {
      err() << "quorvex: " << e.note() << " (error " << e.code() << ")\n";
    } catch (const RuntimeError& e) {
      // A server's fault in libpq's words: they say what to do (which host,
      // which user) better than the number's text.
      if (place.onServer() && !e.detail().empty()) {
        err() << "quorvex: " << book << ": " << server_book::FaultText(e.detail(), place.address)
              << " (error " << e.code() << ")\n";
      } else {
        err() << ErrorLine(book, e.code()) << '\n';
      }
    } catch (...) {
      err() << ErrorLine(book, CurrentErrorCode()) << '\n';
    }
    return false;
  }

  // The file of --output, else standard output; the user told when the
  // file is written in place. Raises RuntimeError.
  std::unique_ptr<Output> openOutput() {
    if (!c_.output) return std::make_unique<Output>(*ctx_.out);
    auto out = std::make_unique<Output>(*c_.output, ctx_.place.folder);
    if (out->writesInPlace())
      err() << "quorvex: " << *c_.output
            << ": its folder takes no new file, so the file is written in place\n";
    return out;
  }

  // An account's text, its outcome and the lines it adds to `cuts` (texts
  // cut on the way). Called on worker threads: it must touch nothing shared.
  using MakeText =
      std::function<std::string(const AccountRecord&, LedgerOutcome&, std::vector<std::string>&)>;

  // Walks the accounts into the output: `make` gives an account's text and
  // its cuts, told for its account. `between` goes between two accounts'
  // texts; `footer`, told whether any account was written, ends the output.
  int writeAccounts(const std::string& prefix, const std::string& header, const MakeText& make,
                    const std::string& between = {},
                    const std::function<std::string(bool)>& footer = {}) {
    auto table = open();
    if (!table) return kFailed;
    const std::string outputName = c_.output ? *c_.output : std::string("standard output");
    // Output errors are told apart from the book's.
    struct OutputError {
      int code;
    };
    auto onOutput = [](const std::function<void()>& step) {
      try {
        step();
      } catch (...) {
        throw OutputError{CurrentErrorCode()};
      }
    };
    bool accountErrors = false;
    try {
      std::unique_ptr<Output> out;
      onOutput([&] {
        out = openOutput();
        out->write(header);
      });
      // Made on several threads (nothing here touches the streams), taken
      // back in order.
      auto makeOne = [&](const AccountRecord& record, int place) {
        MadeAccount made;
        LedgerOutcome outcome;
        std::vector<std::string> cuts;
        try {
          made.text = make(record, outcome, cuts);
        } catch (...) {
          // As the print menu: this account's error, then on with the next.
          made.errors = ErrorLine(AccountLabel(record, place), CurrentErrorCode()) + '\n';
          made.failed = true;
          return made;
        }
        if (outcome.status == LedgerStatus::kFailed) {
          made.errors = ErrorLine(AccountLabel(record, place), outcome.errorCode) +
                        "; its figures stop before that receipt\n";
          made.failed = true;
        }
        for (const std::string& cut : cuts)
          made.errors += "quorvex: " + AccountLabel(record, place) + ": " + cut + '\n';
        return made;
      };
      bool written = false;
      MakeAccountsInOrder(*table, prefix, makeOne, [&](MadeAccount&& made) {
        // Only when there is one: standard error is tied to standard output,
        // and a write to it flushes the output.
        if (!made.errors.empty()) err() << made.errors;
        accountErrors |= made.failed;
        // An account whose text could not be made has none (an empty text).
        if (made.text.empty()) return;
        onOutput([&] {
          if (written) out->write(between);
          out->write(made.text);
        });
        written = true;
      });
      onOutput([&] {
        if (footer) out->write(footer(written));
        out->commit();
      });
    } catch (const OutputError& e) {
      err() << ErrorLine(outputName, e.code) << '\n';
      return kFailed;
    } catch (...) {
      bookError();
      return kFailed;
    }
    return accountErrors ? kFailed : 0;
  }

  int statements() {
    const std::optional<std::string> prefix = NameArgument(c_.prefix);
    if (!prefix) return usage("no creditor name can begin with '" + c_.prefix + "'");
    return writeAccounts(
        *prefix, std::string(),
        [&](const AccountRecord& record, LedgerOutcome& outcome, std::vector<std::string>&) {
          return StatementDocument(record, ctx_.today, &outcome);
        });
  }

  int csv() {
    const ExportOptions& options = c_.exportOptions;
    if (c_.accounts)
      return writeAccounts(
          std::string(), AccountsCsvHeader(),
          [&](const AccountRecord& record, LedgerOutcome& outcome, std::vector<std::string>&) {
            return AccountCsvRow(record, options, &outcome);
          });
    return writeAccounts(
        std::string(), CsvHeader(),
        [&](const AccountRecord& record, LedgerOutcome& outcome, std::vector<std::string>& cuts) {
          return CsvRows(record, &outcome, options, &cuts);
        });
  }

  int json() {
    const ExportOptions& options = c_.exportOptions;
    // One object a line, a comma after each but the last.
    return writeAccounts(
        std::string(), kJsonListStart,
        [&](const AccountRecord& record, LedgerOutcome& outcome, std::vector<std::string>& cuts) {
          return c_.accounts ? AccountJson(record, options, &outcome)
                             : ReceiptsJson(record, options, &outcome, &cuts);
        },
        ",\n", [](bool any) { return std::string(any ? "\n" : "") + kJsonListEnd; });
  }

  // The account --payoff and --plan take: the names checked, the book
  // opened and the account chosen, or nullopt with the usage error or the
  // refusal said and `status` set.
  std::optional<AccountRecord> chooseAccount(int& status) {
    status = kFailed;
    const std::optional<std::string> name = NameArgument(c_.name);
    if (!name) {
      status = usage("no creditor name can hold '" + c_.name + "'");
      return std::nullopt;
    }
    std::optional<std::string> debtor;
    if (c_.debtor) {
      debtor = NameArgument(*c_.debtor);
      if (!debtor) {
        status = usage("no debtor name can hold '" + *c_.debtor + "'");
        return std::nullopt;
      }
    }
    auto table = open();
    if (!table) return std::nullopt;
    const PayoffChoice choice = ChoosePayoffAccount(*table, *name, debtor);
    if (choice.outcome == PayoffChoice::Outcome::kNoAccounts) {
      err() << "quorvex: " << ctx_.place.shownName() << " holds no account\n";
      return std::nullopt;
    }
    if (choice.outcome == PayoffChoice::Outcome::kRefused) {
      err() << "quorvex: " << choice.refusal;
      return std::nullopt;
    }
    return choice.account;
  }

  int payoff() {
    const std::optional<std::int32_t> asOf = DayNumber(c_.asOf);
    if (!asOf) return usage(DateWanted("--as-of"));
    int status = kFailed;
    try {
      const std::optional<AccountRecord> record = chooseAccount(status);
      if (!record) return status;
      const PayoffResult result = ComputePayoff(*record, *asOf);
      if (!result.quote) {
        err() << "quorvex: " << AccountName(*record) << ": " << result.refusal << '\n';
        return kFailed;
      }
      // The day as the program writes dates, whatever the blanks and digits typed.
      if (c_.json) return WriteOut(PayoffJson(*record, *result.quote, *asOf, c_.exportOptions));
      return WriteOut(PayoffText(*record, *result.quote, FormatDate(*asOf, "mm-dd-yyyy")));
    } catch (...) {
      bookError();
      return kFailed;
    }
  }

  int plan() {
    if (const std::optional<std::string> misuse = PlanValueMisuse(c_.plan)) return usage(*misuse);
    int status = kFailed;
    std::optional<AccountRecord> record;
    try {
      record = chooseAccount(status);
    } catch (...) {
      bookError();
      return kFailed;
    }
    if (!record) return status;
    PlanReport report;
    try {
      report = PlanReportOf(*record, c_.plan, c_.json, c_.exportOptions);
    } catch (...) {
      err() << ErrorLine(AccountName(*record), CurrentErrorCode()) << '\n';
      return kFailed;
    }
    if (!report.document) {
      err() << "quorvex: " << report.refusal << '\n';
      return kFailed;
    }
    return writeDocument(*report.document);
  }

  // One text to the output of --output, or standard output.
  int writeDocument(const std::string& text) {
    if (!c_.output) return WriteOut(text);
    try {
      const std::unique_ptr<Output> out = openOutput();
      out->write(text);
      out->commit();
      return 0;
    } catch (...) {
      err() << ErrorLine(*c_.output, CurrentErrorCode()) << '\n';
      return kFailed;
    }
  }

  int check() {
    constexpr int kUnsound = 1, kUnreadable = 2;
    std::unique_ptr<store::RecordTable> table;
    try {
      table = OpenAccountDatabaseReadOnly(ctx_.place, store::OpenMode::kVerify);
    } catch (...) {
      // A book waiting for its recovery is not sound as it lies, whatever
      // the recovery will make of it.
      return bookError() ? kUnsound : kUnreadable;
    }
    BookCheck result;
    try {
      result = CheckBook(*table);
    } catch (...) {
      // The walk itself broke off: that is a finding too.
      const int code = CurrentErrorCode();
      result.findings.push_back("reading stopped: " + ErrorText(code) + " (error " +
                                std::to_string(code) + ")");
    }
    if (ctx_.place.onServer()) {
      // What the server's store checked beside the records, which a file
      // book's check says nothing of.
      result.notes.insert(
          result.notes.begin(),
          {"server book of layout version " + std::to_string(server_book::LayoutVersion()),
           std::string("key orders ") + kCusNameIndex + " and " + kDebtorNameIndex +
               " checked against every record"});
    }
    std::ostream& out = *ctx_.out;
    errno = 0;
    const std::string book = ctx_.place.shownName();
    if (c_.json) {
      out << CheckJson(book, result, table->recordCount());
    } else {
      for (const std::string& note : result.notes) out << book << ": note: " << note << '\n';
      for (const std::string& finding : result.findings) out << book << ": " << finding << '\n';
    }
    if (result.findings.empty() && !c_.json) {
      const std::int32_t n = table->recordCount();
      out << book << ": sound, " << n << (n == 1 ? " account\n" : " accounts\n");
    }
    out.flush();
    // Findings nobody gets to read are no verdict.
    if (!out) return OutputFailed(ctx_, kUnreadable);
    return result.findings.empty() ? 0 : kUnsound;
  }

  // A file's whole text, or the error said and nullopt. A pipe is read as
  // well as a file; what cannot be a book's export (a folder, or more than
  // kMaxImportBytes: /dev/zero) is refused rather than read for ever.
  std::optional<ImportFile> readFile(const std::string& name) {
    constexpr std::size_t kMaxImportBytes = std::size_t{256} << 20;
    int fd = -1;
    try {
      fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0) ThrowErrno(errno, "open " + name);
      struct stat st {};
      if (::fstat(fd, &st) != 0) ThrowErrno(errno, "stat " + name);
      if (S_ISDIR(st.st_mode)) ThrowErrno(EISDIR, name);
      std::string text;
      char chunk[65536];
      for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ThrowErrno(errno, "read " + name);
        if (n == 0) break;
        text.append(chunk, static_cast<std::size_t>(n));
        if (text.size() > kMaxImportBytes) {
          ::close(fd);
          err() << "quorvex: " << name << ": larger than 256 MiB, more than any book's export\n";
          return std::nullopt;
        }
      }
      ::close(fd);
      return ImportFile{name, std::move(text)};
    } catch (...) {
      if (fd >= 0) ::close(fd);
      err() << ErrorLine(name, CurrentErrorCode()) << '\n';
      return std::nullopt;
    }
  }

  int import() {
    const std::optional<ImportFile> accounts = readFile(c_.importFile);
    if (!accounts) return kFailed;
    std::optional<ImportFile> receipts;
    if (c_.receiptsFile) {
      receipts = readFile(*c_.receiptsFile);
      if (!receipts) return kFailed;
    }
    const ImportPlan plan = PlanImport(*accounts, receipts, c_.exportOptions.formulaGuard);
    if (plan.unreadable) {
      err() << "quorvex: " << plan.unreadable->file << ':' << plan.unreadable->line << ": "
            << plan.unreadable->reason << "; nothing imported\n";
      return kFailed;
    }
    for (const ImportRefusal& r : plan.refused)
      err() << "quorvex: " << r.file << ':' << r.line << ": " << r.reason << '\n';
    const std::size_t refused = plan.refused.size();
    const auto rows = [](std::size_t n) { return std::to_string(n) + (n == 1 ? " row" : " rows"); };
    if (refused && !c_.skipBad) {
      err() << "quorvex: " << rows(refused)
            << " refused, so nothing was imported (--skip-bad imports the others)\n";
      return kFailed;
    }
    const std::string book = ctx_.place.shownName();
    if (!plan.accounts.empty()) {
      AccountBook opened;
      try {
        OpenAccountDatabase(opened, ctx_.place, backupHook(ctx_.place));
        store::RecordTable& table = OpenTable(opened);
        table.inOneTransaction([&] {
          // The one empty account of a new book makes room for the imported ones.
          if (table.recordCount() == 1 && HoldsNoAccount(table)) {
            table.moveFirst();
            table.deleteCurrent();
          }
          for (const AccountRecord& record : plan.accounts) table.insert(record.bytes());
        });
      } catch (...) {
        bookError();
        err() << "quorvex: nothing was imported\n";
        return kFailed;
      }
    }
    const std::size_t n = plan.accounts.size();
    std::ostringstream said;
    said << book << ": " << n << (n == 1 ? " account" : " accounts") << " imported with "
         << plan.receipts << (plan.receipts == 1 ? " receipt" : " receipts");
    if (refused) said << "; " << rows(refused) << " refused";
    said << '\n';
    const int written = WriteOut(said.str());
    return refused ? kFailed : written;
  }

  // The backup before a command's first write to the folder book at
  // `place`, as the program makes one before its first change.
  store::FirstWriteHook backupHook(const BookPlace& place) const {
    return [now = ctx_.now, dir = place.folder](const store::FirstWrite& write) {
      BackUpBook(write.copyTo, dir, now);
    };
  }

  int init() {
    const BookPlace& place = ctx_.place;
    try {
      if (HoldsAccountBook(place)) {
        err() << "quorvex: " << place.shownName() << ": a book is there already; nothing changed\n";
        return kFailed;
      }
      CreateNewAccountBook(place);
    } catch (...) {
      bookError();
      return kFailed;
    }
    return WriteOut(place.shownName() + ": a new book, with one empty account\n");
  }

  // --copy-book: the source read in the order its accounts were added, the
  // target made with them (or an empty book given them) in one go, then the
  // copy read back and compared.
  int copyBook() {
    const BookPlace from = BookPlaceOf(c_.copyFrom), to = BookPlaceOf(c_.copyTo);
    // The error being handled, said of the book it came from.
    const auto failed = [&](const BookPlace& place) {
      try {
        throw;
      } catch (const SourceFault& fault) {
        try {
          std::rethrow_exception(fault.error);
        } catch (...) {
          placeError(from);
        }
      } catch (...) {
        placeError(place);
      }
      return kFailed;
    };
    std::unique_ptr<store::RecordTable> source;
    try {
      source = OpenAccountDatabaseReadOnly(from, store::OpenMode::kReadOnly, std::string());
    } catch (...) {
      return failed(from);
    }
    std::int32_t copied = 0;
    try {
      if (HoldsAccountBook(to)) {
        // An empty book takes the copy; one with accounts is left alone,
        // looked at read-only so that not even an open's repair touches it.
        if (const std::int32_t held = AccountsHeld(to)) return refuseTarget(to, held);
        AccountBook target;
        OpenAccountDatabase(target, to, backupHook(to));
        store::RecordTable& table = OpenTable(target);
        bool empty = true;
        table.inOneTransaction([&] {
          // Another program may have stored meanwhile: looked at again inside.
          empty = HoldsNoAccount(table);
          if (!empty) return;
          if (table.recordCount() == 1) {
            table.moveFirst();
            table.deleteCurrent();
          }
          copied = CopyAccounts(*source, table);
        });
        if (!empty) return refuseTarget(to, AccountsHeld(to));
      } else {
        CreateAccountBook(
            to, [&](store::RecordTable& table) { copied = CopyAccounts(*source, table); });
      }
    } catch (...) {
      return failed(to);
    }
    std::optional<std::string> difference;
    try {
      const std::unique_ptr<store::RecordTable> copy =
          OpenAccountDatabaseReadOnly(to, store::OpenMode::kReadOnly, std::string());
      difference = CopyDifference(*source, *copy);
    } catch (...) {
      return failed(to);
    }
    if (difference) {
      err() << "quorvex: " << to.shownName() << ": the copy of " << from.shownName()
            << " is not the same: " << *difference << '\n';
      return kFailed;
    }
    return WriteOut("copied " + std::to_string(copied) + (copied == 1 ? " account" : " accounts") +
                    " from " + from.shownName() + " to " + to.shownName() + ", checked\n");
  }

  // The number of accounts of anyone's at `place` (0 for the one empty
  // account of a new book), read without writing.
  static std::int32_t AccountsHeld(const BookPlace& place) {
    const std::unique_ptr<store::RecordTable> table = OpenAccountDatabaseReadOnly(place);
    return HoldsNoAccount(*table) ? 0 : table->recordCount();
  }

  int refuseTarget(const BookPlace& to, std::int32_t held) {
    err() << "quorvex: " << to.shownName() << ": holds " << held
          << (held == 1 ? " account" : " accounts")
          << " already; nothing was copied (the copy goes to an empty book only)\n";
    return kFailed;
  }

  const CommandLine& c_;
  const BatchContext& ctx_;
};

}  // namespace

std::string ErrorLine(const std::string& what, int code) {
  return "quorvex: " + what + ": " + ErrorText(code) + " (error " + std::to_string(code) + ")";
}

std::optional<int> RunCommand(const CommandLine& command, const BatchContext& context) {
  switch (command.command) {
    case Command::kInteractive:
      return std::nullopt;
    case Command::kHelp:
      return WriteToStandardOutput(context, kUsageText);
    case Command::kVersion:
      return WriteToStandardOutput(context, kVersionText);
    case Command::kUsageError:
      return UsageError(*context.err, command.error);
    default: {
      // A file size limit is a write error that the command reports (61
      // "Disk full"), not the end of the process with a file half written.
      std::signal(SIGXFSZ, SIG_IGN);
      BatchContext inBook = context;
      if (command.bookFolder) inBook.place = BookPlaceOf(*command.bookFolder);
      return Runner(command, inBook).run();
    }
  }
}

}  // namespace quorvex::batch
