// Reading a pi-calculus text: one scanner object and one parser run per call.
#include "picalc/pi_parse_support.h"
#include "pi_parse.h"

#define YYSTYPE PI_STYPE
#define YYLTYPE pi_location
#include "pi_lex.h"

namespace pi_calc {

PiCalculusProcess* PiCalculusProcess::parse(FILE* file) {
  pi_scan_extra extra;
  yyscan_t scanner;
  if (pi_lex_init_extra(&extra, &scanner)) pi_scan_fatal("out of dynamic memory in pi_lex_init_extra()");
  pi_restart(file, scanner);

  name_arr names;
  name_table pids, table;
  pids.push_context();
  table.push_context();
  PiCalculusProcess* result = nullptr;
  int status = pi_parse(scanner, names, pids, table, result);
  pi_lex_destroy(scanner);

  // The final checks run when the whole pi-calculus text has been reduced, which happens before
  // the parser looks at the token after it: a syntax error there must still refuse the text.
  if (status != 0 || extra.errors) {
    delete result;  // with the names it took over
    result = nullptr;
  }

  // Without a result the names list still owns every name made during the parse.
  if (!result)
    for (NameInfo* n : names) delete n;
  return result;
}

}  // namespace pi_calc
