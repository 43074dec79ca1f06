// Results of SAT-based checks: a solution (abstract), solution_paths (one event sequence per
// configuration group of a problem) and solution_list (the solutions of a run, with their text
// on the standard output and in files). A solution_paths owns its paths, not the events; a
// solution_list owns only its array: the problem that filled it deletes the solutions.
#pragma once

#include <cstdint>
#include <cstdio>

#include "core/dyn_arr.h"
#include "core/error.h"

class solution {
 public:
  virtual ~solution() {}
  virtual uint64_t cost() const = 0;
  virtual void print_results(FILE* f) = 0;
};

template <class E>
class solution_paths : public solution {
 public:
  bool numbers;                 // events printed by number, else by their transitions' names
  dyn_arr<dyn_arr<E*>*> paths;  // one per configuration group, owned

  explicit solution_paths(bool print_numbers) : numbers(print_numbers) {}
  solution_paths(const solution_paths&) = delete;
  solution_paths& operator=(const solution_paths&) = delete;
  ~solution_paths() override { clear_paths(); }

  void clear_paths() {
    for (dyn_arr<E*>* p : paths) delete p;
    paths.clear();
  }

  // The events of all paths together.
  uint64_t cost() const override {
    uint64_t n = 0;
    for (const dyn_arr<E*>* p : paths) n += p->size();
    return n;
  }

  // Per path a line of its events joined by "," (after "_SEQUENCE:" in a file); on the standard
  // output then the cost.
  void print_results(FILE* f) override {
    const bool out = f == stdout;
    for (const dyn_arr<E*>* p : paths) {
      if (!out) print_message(f, "_SEQUENCE:\n");
      for (unsigned i = 0; i < p->size(); ++i) {
        if (i) print_message(f, ",");
        if (numbers)
          print_message(f, "%u", (*p)[i]->number);
        else
          print_message(f, "%s", (*p)[i]->label->get_name().c_str());
      }
      print_message(f, "\n");
    }
    if (!out) return;
    if (paths.size() == 1)
      print_message(f, "path cost: %llu\n", (unsigned long long)cost());
    else
      print_message(f, "total cost of all paths: %llu\n", (unsigned long long)cost());
  }
};

class solution_list : public dyn_arr<solution*> {
 public:
  uint32_t all_solutions;  // 0: only the most recent solution is kept

  explicit solution_list(uint32_t all = 0) : all_solutions(all) {}
  solution_list(const solution_list&) = delete;
  solution_list& operator=(const solution_list&) = delete;
  virtual ~solution_list() {}

  // On the standard output the numbered solutions and yes_text, or no_text; in a file "YES" before
  // each solution, or "NO".
  virtual void print_results(FILE* f, const char* yes_text, const char* no_text);

  // Keeps s; with all_solutions 0 the solutions held so far are deleted first.
  void add_solution(solution* s);
  // Deletes every solution held and empties the list.
  void delete_solutions();
};
