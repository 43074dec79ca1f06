/*
 * Prints a solution list in screen or file form and manages its solutions; every solution is kept
 * only when all_solutions is nonzero.
 */
#include "check/solution.h"

void solution_list::print_results(FILE* f, const char* yes_text, const char* no_text) {
  const bool out = f == stdout;
  if (empty()) {
    if (out)
      print_message(f, "\n%s\n", no_text);
    else
      print_message(f, "NO\n");
    return;
  }
  // On screen the solutions are numbered from 1.
  for (unsigned i = 0; i < size(); ++i) {
    if (out)
      print_message(f, "\nSOLUTION %u:\n", i + 1);
    else
      print_message(f, "YES\n");
    (*this)[i]->print_results(f);
  }
  if (out) print_message(f, "\n%s\n", yes_text);
}

void solution_list::add_solution(solution* s) {
  if (!all_solutions) delete_solutions();
  append(s);
}

void solution_list::delete_solutions() {
  for (solution* s : *this) delete s;
  clear();
}
