#include "batch/batch.h"

#include <cerrno>
#include <csignal>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "batch/account_pipeline.h"
#include "batch/book_check.h"
#include "batch/book_reports.h"
#include "batch/output_file.h"
#include "batch/payoff_account.h"
#include "book/account_database.h"
#include "common/cp437.h"
#include "common/day_number.h"
#include "common/format_mask.h"
#include "errors/errors.h"

namespace quorvex::batch {

namespace {

constexpr int kFailed = 1, kUsage = 2;

int UsageError(std::ostream& err, const std::string& text) {
  err << "quorvex: " << text << "\nTry 'quorvex --help' for more information.\n";
  return kUsage;
}

// The book's name as the user knows it: QUORVEX.MDB, or with its folder.
std::string BookName(const std::filesystem::path& dir) {
  return dir == "." ? std::string(kAccountFileName) : (dir / kAccountFileName).string();
}

// A name typed on the command line in the program's code page; nullopt when
// it holds a character no account can hold.
std::optional<std::string> NameArgument(const std::string& utf8) {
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
      case Command::kCheck:
        return check();
      default:
        return kUsage;
    }
  }

 private:
  std::ostream& err() { return *ctx_.err; }

  int usage(const std::string& text) { return UsageError(err(), text); }

  int WriteOut(std::string_view text) { return WriteToStandardOutput(ctx_, text); }

  // Opens the book, or says why not (see bookError).
  std::unique_ptr<store::RecordStore> open() {
    try {
      return OpenAccountDatabaseReadOnly(ctx_.directory);
    } catch (...) {
      bookError();
      return nullptr;
    }
  }

  // The error line of the book's error being handled (call it only inside
  // a catch block): what the store found when it says, else the error's
  // text. True when the book waits for a recovery, which no command may
  // make: one start of the program does.
  bool bookError() {
    try {
      throw;
    } catch (const store::UnfinishedChange&) {
      err() << "quorvex: " << BookName(ctx_.directory)
            << ": an unfinished change must be recovered: start quorvex once on this book\n";
      return true;
    } catch (const store::Refusal& e) {
      err() << "quorvex: " << e.note() << " (error " << e.code() << ")\n";
    } catch (...) {
      err() << ErrorLine(BookName(ctx_.directory), CurrentErrorCode()) << '\n';
    }
    return false;
  }

  // Walks the accounts into the output: `make` gives an account's text.
  int writeAccounts(const std::string& prefix, const std::string& header,
                    const std::function<std::string(const AccountRecord&, LedgerOutcome&)>& make) {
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
        out = c_.output ? std::make_unique<Output>(*c_.output, ctx_.directory)
                        : std::make_unique<Output>(*ctx_.out);
        if (out->writesInPlace()) {
          err() << "quorvex: " << outputName
                << ": its folder takes no new file, so the file is written in place\n";
        }
        out->write(header);
      });
      // Made on several threads (nothing here touches the streams), taken
      // back in order.
      auto makeOne = [&](const AccountRecord& record, int place) {
        MadeAccount made;
        LedgerOutcome outcome;
        try {
          made.text = make(record, outcome);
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
        return made;
      };
      MakeAccountsInOrder(*table, prefix, makeOne, [&](MadeAccount&& made) {
        // Only when there is one: standard error is tied to standard output,
        // and a write to it flushes the output.
        if (!made.errors.empty()) err() << made.errors;
        accountErrors |= made.failed;
        // An account whose text could not be made has none (an empty text).
        if (!made.text.empty()) onOutput([&] { out->write(made.text); });
      });
      onOutput([&] { out->commit(); });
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
    return writeAccounts(*prefix, std::string(),
                         [&](const AccountRecord& record, LedgerOutcome& outcome) {
                           return StatementDocument(record, ctx_.today, &outcome);
                         });
  }

  int csv() {
    return writeAccounts(std::string(), CsvHeader(),
                         [](const AccountRecord& record, LedgerOutcome& outcome) {
                           return CsvRows(record, &outcome);
                         });
  }

  int payoff() {
    const std::optional<std::int32_t> asOf = DayNumber(c_.asOf);
    if (!asOf)
      return usage(
          "option '--as-of' wants a date written MM-DD-YYYY from 1753 to 2078, such as "
          "04-01-1993");
    const std::optional<std::string> name = NameArgument(c_.name);
    if (!name) return usage("no creditor name can hold '" + c_.name + "'");
    std::optional<std::string> debtor;
    if (c_.debtor) {
      debtor = NameArgument(*c_.debtor);
      if (!debtor) return usage("no debtor name can hold '" + *c_.debtor + "'");
    }
    auto table = open();
    if (!table) return kFailed;
    try {
      const PayoffChoice choice = ChoosePayoffAccount(*table, *name, debtor);
      if (choice.outcome == PayoffChoice::Outcome::kNoAccounts) {
        err() << "quorvex: " << BookName(ctx_.directory) << " holds no account\n";
        return kFailed;
      }
      if (choice.outcome == PayoffChoice::Outcome::kRefused) {
        err() << "quorvex: " << choice.refusal;
        return kFailed;
      }
      const AccountRecord& record = choice.account;
      const PayoffResult result = ComputePayoff(record, *asOf);
      if (!result.quote) {
        err() << "quorvex: " << AccountName(record) << ": " << result.refusal << '\n';
        return kFailed;
      }
      // The day as the program writes dates, whatever the blanks and digits typed.
      return WriteOut(PayoffText(record, *result.quote, FormatDate(*asOf, "mm-dd-yyyy")));
    } catch (...) {
      bookError();
      return kFailed;
    }
  }

  int check() {
    constexpr int kUnsound = 1, kUnreadable = 2;
    std::unique_ptr<store::RecordStore> table;
    try {
      table = OpenAccountDatabaseReadOnly(ctx_.directory, store::OpenMode::kVerify);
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
    std::ostream& out = *ctx_.out;
    errno = 0;
    const std::string book = BookName(ctx_.directory);
    for (const std::string& note : result.notes) out << book << ": note: " << note << '\n';
    for (const std::string& finding : result.findings) out << book << ": " << finding << '\n';
    if (result.findings.empty()) {
      const std::int32_t n = table->recordCount();
      out << book << ": sound, " << n << (n == 1 ? " account\n" : " accounts\n");
    }
    out.flush();
    // Findings nobody gets to read are no verdict.
    if (!out) return OutputFailed(ctx_, kUnreadable);
    return result.findings.empty() ? 0 : kUnsound;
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
    default:
      // A file size limit is a write error that the command reports (61
      // "Disk full"), not the end of the process with a file half written.
      std::signal(SIGXFSZ, SIG_IGN);
      return Runner(command, context).run();
  }
}

}  // namespace quorvex::batch
