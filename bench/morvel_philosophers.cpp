// Translation time against the size of the written net, on two families of processes:
//   philosophers n  the ring of n dining philosophers and n forks, each thread a call of a
//                   recursive declaration (n = 500 to 8000 by default);
//   choice n        one thread that is a choice of n silent branches (n = 12,500 to 100,000).
// Each run is a child process of its own, so that its peak memory (ru_maxrss of that child) is
// its own; the child writes the text, reads and checks it, translates it, writes both net files
// and releases the process and the net, as morvel does, and hands its phase times back. Each size
// runs several times (3 by default, "-r R" sets it) and every phase shows its least time, so that
// a machine shared with other work disturbs the figures less. With the net growing linearly in n,
// "x prev" (the least total against that of the size before, which is half as large) should stay
// near 2.
// Usage: bench_morvel_philosophers [-r R] [philosophers|choice N...]...
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/error.h"
#include "picalc/fcp_checks.h"
#include "picalc/pi_process.h"
#include "picalc/translate.h"
#include "teskal.h"
#include "../tests/picalc/pi_families.h"

namespace {

double now() {
  timeval tv;
  gettimeofday(&tv, nullptr);
  return double(tv.tv_sec) + double(tv.tv_usec) * 1e-6;
}

long file_size(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? long(st.st_size) : -1;
}

// What one child measured.
struct measured {
  unsigned places = 0, transitions = 0;
  double mb = 0;
  double phase[5] = {0, 0, 0, 0, 0};  // parse+check, translate, write, release, total
};

// The child: 0 when the net was made and written; its measurement goes to fd.
int translate(const std::string& dir, const std::string& family, unsigned n, int fd) {
  const std::string base = dir + "/" + family + std::to_string(n);
  FILE* f = fopen((base + ".pi").c_str(), "w");
  if (!f) return 3;
  fputs((family == "choice" ? pi_choice(n) : pi_philosophers(n)).c_str(), f);
  fclose(f);

  TESKAL_init();
  double t0 = now();
  f = fopen((base + ".pi").c_str(), "r");
  pi_calc::PiCalculusProcess* process = pi_calc::PiCalculusProcess::parse(f);
  fclose(f);
  if (!process || !pi_calc::is_fcp(*process) || !pi_calc::has_guarded_choices(*process)) return 4;
  double t1 = now();
  mc_opt options;
  options.set("replicate_additional_names_pool", 0).set("split_communication_actions", 1).set("handle_proper_termination", 0);
  LLNet* net = pi_calc::morvel(options, *process);
  double t2 = now();
  void* handle = static_cast<abstract_object*>(net);
  TESKAL_write_net(handle, base + ".ll_net", "ll_net");
  TESKAL_write_net(handle, base + ".lola", "lola");
  double t3 = now();
  measured m;
  m.places = net->get_number_of_places();
  m.transitions = net->get_number_of_transitions();
  m.mb = double(file_size(base + ".ll_net")) / 1e6;
  delete process;
  TESKAL_free_memory(handle);
  double t4 = now();
  const double phase[5] = {t1 - t0, t2 - t1, t3 - t2, t4 - t3, t4 - t0};
  std::copy(phase, phase + 5, m.phase);
  TESKAL_done();
  remove((base + ".pi").c_str());
  remove((base + ".ll_net").c_str());
  remove((base + ".lola").c_str());
  if (error_level(0) >= 2) return 5;
  return write(fd, &m, sizeof m) == ssize_t(sizeof m) ? 0 : 6;
}

struct run {
  std::string family;
  unsigned n;
};

}  // namespace

int main(int argc, char** argv) {
  std::vector<run> runs;
  std::string family = "philosophers";
  unsigned repeat = 3;
  for (int i = 1; i < argc; ++i) {
    if (!strcmp(argv[i], "-r") && i + 1 < argc)
      repeat = std::max(1u, unsigned(strtoul(argv[++i], nullptr, 10)));
    else if (!strcmp(argv[i], "philosophers") || !strcmp(argv[i], "choice"))
      family = argv[i];
    else
      runs.push_back({family, unsigned(strtoul(argv[i], nullptr, 10))});
  }
  if (runs.empty()) {
    for (unsigned n : {500u, 1000u, 2000u, 4000u, 8000u}) runs.push_back({"philosophers", n});
    for (unsigned n : {12500u, 25000u, 50000u, 100000u}) runs.push_back({"choice", n});
  }

  char tmpl[] = "/tmp/morvel_bench_XXXXXX";
  const char* dir = mkdtemp(tmpl);
  if (!dir) return 1;
  int status = 0;
  double previous = 0;  // the least total of the size before, when it was of the same family
  for (size_t k = 0; k < runs.size(); ++k) {
    measured best;
    bool ok = true;
    long peak = 0;
    for (unsigned r = 0; r < repeat && ok; ++r) {
      int fds[2];
      if (pipe(fds) != 0) return 1;
      fflush(stdout);  // the child must not print the parent's buffer again
      pid_t pid = fork();
      if (pid == 0) {
        close(fds[0]);
        _exit(translate(dir, runs[k].family, runs[k].n, fds[1]));
      }
      close(fds[1]);
      measured m;
      bool got = read(fds[0], &m, sizeof m) == ssize_t(sizeof m);
      close(fds[0]);
      int st = 0;
      rusage ru{};
      wait4(pid, &st, 0, &ru);
      ok = got && WIFEXITED(st) && WEXITSTATUS(st) == 0;
      peak = std::max(peak, long(ru.ru_maxrss));
      if (!ok) break;
      if (r == 0) {
        best = m;
      } else {
        for (int i = 0; i < 5; ++i) best.phase[i] = std::min(best.phase[i], m.phase[i]);
      }
    }
    if (ok) {
      printf("%-12s n=%-6u |P|=%-7u |T|=%-7u PEP %6.1f MB  parse+check %6.3f s  translate %6.3f s  write %6.3f s  "
             "release %6.3f s  total %6.3f s  peak %7.1f MiB",
             runs[k].family.c_str(), runs[k].n, best.places, best.transitions, best.mb, best.phase[0], best.phase[1],
             best.phase[2], best.phase[3], best.phase[4], double(peak) / 1024.0);
      bool doubled = k > 0 && runs[k - 1].family == runs[k].family && runs[k].n == 2 * runs[k - 1].n;
      if (doubled && previous > 0) printf("  x prev %5.2f", best.phase[4] / previous);
      printf("\n");
      previous = best.phase[4];
    } else {
      printf("%-12s n=%-6u (failed)\n", runs[k].family.c_str(), runs[k].n);
      previous = 0;
      status = 1;
    }
  }
  rmdir(dir);
  return status;
}
