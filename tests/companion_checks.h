// Checks of the companion files of a run against what the run's report says:
// the JSON's figures against the report's text, the chart's shapes against the
// JSON's figures.
#ifndef QUORVEL_TESTS_COMPANION_CHECKS_H_
#define QUORVEL_TESTS_COMPANION_CHECKS_H_

#include <string>

#include "report/json_output.h"
#include "report_text.h"

namespace quorvel::testing {

// Every figure the report shows has its equal in the JSON under its key, and
// a section the report does not have is null in the JSON.
void ExpectJsonMatchesReport(const Json& j, const ReportText& report);

// The chart parses as XML; its bars are the JSON's hour rows, each band's
// segment in proportion to the hour's count on the band; the legend names the
// six bands; the panel per transmitter or mode is there when the JSON has its
// tables, with bars in proportion to their hours.
void ExpectChartMatchesJson(const std::string& svg, const Json& j);

}  // namespace quorvel::testing

#endif  // QUORVEL_TESTS_COMPANION_CHECKS_H_
