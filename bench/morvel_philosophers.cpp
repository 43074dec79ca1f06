// Translating n dining philosophers (n philosopher threads and n fork threads, each thread a call
// of a recursive declaration) for n = 10, 100 and 1000, or for the sizes given as arguments. Each
// size runs in a child process of its own, so that its peak memory (ru_maxrss of that child) is
// its own; the child reads the generated text, checks and translates it and writes both net
// files. The work is quadratic in n (every communication pair of two threads is examined), so
// the time per philosopher grows with n.
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/error.h"
#include "picalc/fcp_checks.h"
#include "picalc/pi_process.h"
#include "picalc/translate.h"
#include "teskal.h"

namespace {

std::string philosophers(unsigned n) {
  std::string s =
      "Philosopher[takeleft,dropleft,takeright,dropright] :=\n"
      "  takeleft<>.takeright<>.dropleft<>.dropright<>."
      "Philosopher[takeleft,dropleft,takeright,dropright];\n"
      "Fork[take,drop] := take().drop().Fork[take,drop];\n";
  for (unsigned i = 0; i < n; ++i) {
    unsigned j = (i + 1) % n;
    s += "Philosopher[take" + std::to_string(i) + ",drop" + std::to_string(i) + ",take" + std::to_string(j) +
         ",drop" + std::to_string(j) + "] |\n";
  }
  for (unsigned i = 0; i < n; ++i)
    s += "Fork[take" + std::to_string(i) + ",drop" + std::to_string(i) + "]" + (i + 1 < n ? " |\n" : "\n");
  return s;
}

double now() {
  timeval tv;
  gettimeofday(&tv, nullptr);
  return double(tv.tv_sec) + double(tv.tv_usec) * 1e-6;
}

// The child: 0 when the net was made and written.
int translate(const std::string& dir, unsigned n) {
  const std::string base = dir + "/philosophers" + std::to_string(n);
  FILE* f = fopen((base + ".pi").c_str(), "w");
  if (!f) return 3;
  fputs(philosophers(n).c_str(), f);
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
  printf("n=%-5u |P|=%-7u |T|=%-7u parse+check %8.3f s  translate %8.3f s  write %7.3f s", n,
         net->get_number_of_places(), net->get_number_of_transitions(), t1 - t0, t2 - t1, t3 - t2);
  fflush(stdout);
  delete process;
  TESKAL_free_memory(handle);
  TESKAL_done();
  return error_level(0) < 2 ? 0 : 5;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<unsigned> sizes;
  for (int i = 1; i < argc; ++i) sizes.push_back(unsigned(strtoul(argv[i], nullptr, 10)));
  if (sizes.empty()) sizes = {10, 100, 1000};

  char tmpl[] = "/tmp/morvel_bench_XXXXXX";
  const char* dir = mkdtemp(tmpl);
  if (!dir) return 1;
  int status = 0;
  for (unsigned n : sizes) {
    fflush(stdout);  // the child must not print the parent's buffer again
    pid_t pid = fork();
    if (pid == 0) _exit(translate(dir, n));
    int st = 0;
    rusage ru{};
    wait4(pid, &st, 0, &ru);
    printf("  peak memory %8.1f MiB%s\n", double(ru.ru_maxrss) / 1024.0,
           WIFEXITED(st) && WEXITSTATUS(st) == 0 ? "" : "  (failed)");
    if (!WIFEXITED(st) || WEXITSTATUS(st) != 0) status = 1;
  }
  std::string cleanup = std::string("rm -rf '") + dir + "'";
  if (system(cleanup.c_str()) != 0) status = 1;
  return status;
}
