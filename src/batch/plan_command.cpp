/*
 * Turns an account and the command line's plan values into one finished document or a refusal.
 * PlanValueMisuse looks at the values alone and needs no account; PlanReportOf does not repeat its
 * checks but lays the values over the planner's opening texts and lets the planner work them out.
 * A worked plan then goes to one of three writers, for JSON, CSV or plain text, which build the
 * whole document in memory. The two export writers share the helpers for names and dates, so both
 * show these alike.
 */
#include "batch/plan_command.h"

#include <algorithm>
#include <variant>
#include <vector>

#include "batch/book_reports.h"
#include "batch/json_writer.h"
#include "book/account_texts.h"
#include "common/cp437.h"
#include "common/day_number.h"
#include "common/format_mask.h"
#include "common/trim_blanks.h"
#include "plan/plan_request.h"

namespace quorvex::batch {

namespace {

using C = AccountColumn;

// False for an empty text, so a caller that lets a part be missing tests for that first.
bool AllDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
}

// Digits with at most two decimals, from 0.01 to the planner's 9999999.99:
// what the planner's amount fields take.
bool SoundAmount(std::string_view text) {
  // Without a point the whole text is `whole`. A second point ends up in `cents` and fails there:
  // "1.2." leaves "2.", which is not all digits.
  const std::size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  const std::string_view cents = point == std::string_view::npos ? "" : text.substr(point + 1);
  if (!whole.empty() && !AllDigits(whole)) return false;
  if (point != std::string_view::npos &&
      (cents.size() > 2 || (!cents.empty() && !AllDigits(cents))))
    return false;
  // One side of the point may be missing, so ".5" and "5." pass, but "." alone does not.
  if (whole.empty() && cents.empty()) return false;
  // Leading zeros do not count towards the seven digits: "00000012.50" is measured as "12". For
  // "000" the search finds nothing, and std::min turns that into the text's end, where substr
  // gives an empty text instead of throwing.
  const std::string_view digits =
      whole.substr(std::min(whole.find_first_not_of('0'), whole.size()));
  if (digits.size() > 7) return false;
  // Refuses zero however it is written: "0", "0.00" and ".0" fail, "0.01" passes.
  return !(digits.empty() && cents.find_first_not_of('0') == std::string_view::npos);
}

bool SoundReceipts(std::string_view text) {
  if (!AllDigits(text)) return false;
  // Measured without leading zeros: "00012" counts as two digits and passes, "000" leaves nothing
  // and fails, "100000" has six and fails.
  const std::string_view digits = text.substr(std::min(text.find_first_not_of('0'), text.size()));
  return !digits.empty() && digits.size() <= 5;
}

// The flag beside each field is handed to CsvField as its isText.
std::string Row(std::initializer_list<std::pair<std::string, bool>> fields) {
  std::string row;
  for (const auto& [text, isText] : fields) {
    if (!row.empty()) row += ',';
    row += CsvField(text, isText);
  }
  return row + "\r\n";
}

std::string Text(const AccountRecord& record, AccountColumn column) {
  return Cp437ToUtf8(TrimBlanks(record.get(column)));
}

// The day number becomes MM-DD-YYYY text first, because ExportDate starts from a written date and
// applies the options to it.
std::string DateOf(std::int32_t day, const ExportOptions& options) {
  return ExportDate(FormatDate(day, "mm-dd-yyyy"), options);
}

std::string PlanCsv(const AccountRecord& record, const Plan& plan, const ExportOptions& options) {
  std::string out = Row({{"Creditor", true},
                         {"Debtor", true},
                         {"Receipt", true},
                         {"Date", true},
                         {"Days", true},
                         {"Amount", true},
                         {"Interest", true},
                         {"Principal", true},
                         {"Balance", true}});
  const std::string creditor = Text(record, C::CusName), debtor = Text(record, C::DebtorName);
  // The guard option covers names, receipt and date; the figures below always pass false, and the
  // header row always true.
  const bool guard = options.formulaGuard;
  for (const PlanRow& r : plan.rows)
    out += Row({{creditor, guard},
                {debtor, guard},
                {r.number == 0 ? std::string("Extra") : std::to_string(r.number), guard},
                {DateOf(r.day, options), guard},
                {std::to_string(r.days), false},
                {Amount(r.amount), false},
                {Amount(r.interest), false},
                {Amount(r.principal), false},
                {Amount(r.balance), false}});
  return out;
}

std::string PlanJson(const AccountRecord& record, const WorkedPlan& worked,
                     const ExportOptions& options) {
  std::vector<std::string> receipts;
  // Number 0 marks the extra payment, which has no place in the count. Amounts go in as text, so
  // that a reader does not round them as binary fractions.
  for (const PlanRow& r : worked.plan.rows)
    receipts.push_back(JsonObject()
                           .raw("receipt", r.number == 0 ? "null" : std::to_string(r.number))
                           .raw("extra", r.number == 0 ? "true" : "false")
                           .text("date", DateOf(r.day, options))
                           .raw("days", std::to_string(r.days))
                           .text("amount", Amount(r.amount))
                           .text("interest", Amount(r.interest))
                           .text("principal", Amount(r.principal))
                           .text("balance", Amount(r.balance))
                           .str());
  // Indexed by the Schedule value, so the order must follow that enum, and a new schedule needs
  // its word here or the lookup runs past the end.
  const char* const every[] = {"month", "2weeks", "week"};
  JsonObject o;
  o.text("creditor", Text(record, C::CusName))
      .text("debtor", Text(record, C::DebtorName))
      .text("summary", worked.summary)
      .text("regular", Amount(worked.plan.regular))
      .text("every", every[static_cast<int>(worked.terms.schedule)])
      .text("interest", Amount(worked.plan.totalInterest))
      .raw("receipts", JsonArray(receipts));
  return o.str() + "\n";
}

// Takes no ExportOptions: a choice such as isoDates does not reach this form.
std::string PlanText(const WorkedPlan& worked) {
  std::string out = worked.summary + "\n\n" + PlanHeader() + "\n";
  for (const PlanRow& r : worked.plan.rows) out += PlanRowText(r) + "\n";
  return out;
}

}  // namespace

std::string DateWanted(std::string_view option) {
  return "option '" + std::string(option) +
         "' wants a date written MM-DD-YYYY from 1753 to 2078, such as 04-01-1993";
}

// An empty text counts as an option not given. Only the first misuse is reported, amounts before
// receipts before dates.
std::optional<std::string> PlanValueMisuse(const CommandLine::PlanValues& values) {
  for (const auto& [option, text] :
       {std::pair{"--payment", &values.payment}, {"--extra", &values.extra}})
    if (!text->empty() && !SoundAmount(*text))
      return "option '" + std::string(option) +
             "' wants an amount from 0.01 to 9999999.99, such as 100.00";
  if (!values.receipts.empty() && !SoundReceipts(values.receipts))
    return std::string("option '--receipts' wants a whole number from 1 to 99999, such as 12");
  for (const auto& [option, text] :
       {std::pair{"--clear-by", &values.clearBy}, {"--from", &values.from}, {"--on", &values.on}})
    if (!text->empty() && !DayNumber(*text)) return DateWanted(option);
  return std::nullopt;
}

// Exactly one outcome is filled in: `document` stays unset whenever `refusal` is returned.
PlanReport PlanReportOf(const AccountRecord& record, const CommandLine::PlanValues& values,
                        bool json, const ExportOptions& options) {
  const AccountStart start = StartOf(TextsOf(record));
  PlanReport report;
  // Receipts that cannot be worked out leave nothing to plan from: the form
  // would ask for the balance, which a command line cannot.
  if (!start.note.empty()) {
    report.refusal = start.note;
    return report;
  }
  // The schedule and first date keep their opening texts unless an option replaces them. The other
  // fields are overwritten even by an empty value, so nothing the form would suggest there slips
  // into the plan.
  PlannerTexts texts = OpeningTexts(start);
  texts.regular = values.payment;
  if (values.every == "2weeks") texts.schedule = Schedule::kEveryTwoWeeks;
  if (values.every == "week") texts.schedule = Schedule::kWeekly;
  if (!values.from.empty()) texts.first = values.from;
  texts.within = values.receipts;
  texts.by = values.clearBy;
  texts.extraAmount = values.extra;
  texts.extraDate = values.on;
  // Only --payment decides the way: left out, it is kRequired, whatever --receipts or --clear-by
  // say.
  const PlanWay way = values.payment.empty() ? PlanWay::kRequired : PlanWay::kProject;
  const PlannerRead<WorkedPlan> worked = WorkOutPlanTexts(texts, way);
  if (const auto* r = std::get_if<PlannerRefusal>(&worked)) {
    report.refusal = TrimBlanks(r->message);
    return report;
  }
  const WorkedPlan& plan = std::get<WorkedPlan>(worked);
  // JSON wins when values.csv is set as well.
  if (json) {
    report.document = PlanJson(record, plan, options);
  } else {
    report.document = values.csv ? PlanCsv(record, plan.plan, options) : PlanText(plan);
  }
  return report;
}

}  // namespace quorvex::batch
