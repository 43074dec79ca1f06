// Reading and writing back a generated PEP low-level net through the library
// (TESKAL_read_ll_net, then TESKAL_write_net), beside `wc -l` on the same file as the yardstick
// of a plain pass over its bytes. The net has n places and n transitions (200,000 each by
// default, a file of 16 MB): a ring where t_i moves a token from p_i to p_i+1, every
// sixteenth transition also from the place opposite, and every tenth place is marked.
// Each measurement runs in child processes of its own, cold (one run with memory fresh from the
// system) and warm (the best of five with the memory kept mapped). The memory the reading takes
// beyond the net itself is the cold reading child's peak above an idle child's, less the heap
// that the same net holds when it is built directly in memory.
// Usage: bench_read_ll_net [n]
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "net/ll_net.h"
#include "teskal.h"

namespace {

void build(LLNet& net, unsigned n) {
  for (unsigned i = 0; i < n; ++i) {
    place* p = new place("p" + std::to_string(i), i + 1, 2, 2);
    if (i % 10 == 0) p->initial_marking.append(new PNToken(PNToken::TOK_DOT));
    net.add_place(p);
  }
  for (unsigned i = 0; i < n; ++i) net.add_transition(new transition("t" + std::to_string(i), i + 1, 2, 2));
  for (unsigned i = 0; i < n; ++i) {
    transition* t = net.transitions[i];
    pt_arc(net.places[i], t);
    tp_arc(t, net.places[(i + 1) % n]);
    if (i % 16 == 0) {
      pt_arc(net.places[(i + n / 2) % n], t);
      tp_arc(t, net.places[(i + n / 2 + 1) % n]);
    }
  }
  net.sort_nodes();
}

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A measurement in a child process of its own: f runs `runs` times; the time of the first run,
// the least time and the child's peak memory come back. The first run takes its memory fresh
// from the system, and on a virtual machine the page faults of that alone can take longer than
// the reading (the benchmark prints what touching as much memory as the net costs). With
// keep_memory the child keeps what it frees mapped, so that later runs reuse it and their times
// are those of the code itself.
struct measured {
  double first = -1;
  double best = -1;
  double peak_mib = 0;
};

measured in_child(const std::function<bool()>& f, int runs, bool keep_memory) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  fflush(stdout);
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    if (keep_memory) {
      mallopt(M_TRIM_THRESHOLD, 1 << 30);
      mallopt(M_MMAP_THRESHOLD, 32 << 20);
    }
    double times[2] = {0, 1e30};  // first, best
    for (int r = 0; r < runs; ++r) {
      auto start = std::chrono::steady_clock::now();
      if (!f()) _exit(1);
      double t = seconds_since(start);
      if (r == 0) times[0] = t;
      times[1] = std::min(times[1], t);
    }
    if (write(fds[1], times, sizeof times) != sizeof times) _exit(1);
    _exit(0);
  }
  close(fds[1]);
  measured m;
  double times[2];
  bool got = read(fds[0], times, sizeof times) == sizeof times;
  close(fds[0]);
  int status = 0;
  rusage ru{};
  wait4(pid, &status, 0, &ru);
  if (got && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
    m.first = times[0];
    m.best = times[1];
  }
  m.peak_mib = double(ru.ru_maxrss) / 1024.0;
  return m;
}

// The first run alone (cold) and the best of several with the memory kept mapped (warm).
struct timing {
  measured cold, warm;
};
timing time_of(const std::function<bool()>& f) { return {in_child(f, 1, false), in_child(f, 5, true)}; }

}  // namespace

int main(int argc, char** argv) {
  const unsigned n = argc > 1 ? unsigned(atoi(argv[1])) : 200000;
  char dir[] = "/tmp/bench_read_ll_net-XXXXXX";
  if (!mkdtemp(dir)) return 1;
  const std::string file = std::string(dir) + "/net.ll_net", back = std::string(dir) + "/back.ll_net";
  // Written by a child, so that this process stays small for the children it forks.
  in_child(
      [&] {
        LLNet net;
        build(net, n);
        net.write_fname(file, "ll_net");
        return true;
      },
      1, false);
  struct stat st;
  if (stat(file.c_str(), &st) != 0) return 1;
  const double mb = double(st.st_size) / 1e6;

  timing count = time_of([&] {
    pid_t wc = fork();
    if (wc == 0) {
      if (!freopen("/dev/null", "w", stdout)) _exit(127);
      execlp("wc", "wc", "-l", file.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    int status = 0;
    waitpid(wc, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  });
  measured empty = in_child([] { return true; }, 1, false);
  // The heap the built net holds, handed back through a file.
  const std::string heap_file = std::string(dir) + "/heap";
  in_child(
      [&] {
        size_t before = mallinfo2().uordblks + mallinfo2().hblkhd;
        LLNet net;
        build(net, n);
        FILE* f = fopen(heap_file.c_str(), "w");
        if (!f) return false;
        fprintf(f, "%zu\n", mallinfo2().uordblks + mallinfo2().hblkhd - before);
        return fclose(f) == 0;
      },
      1, false);
  double net_mib = 0;
  if (FILE* f = fopen(heap_file.c_str(), "r")) {
    size_t bytes = 0;
    if (fscanf(f, "%zu", &bytes) == 1) net_mib = double(bytes) / 1048576.0;
    fclose(f);
  }
  remove(heap_file.c_str());

  TESKAL_init();
  timing read = time_of([&] {
    void* net = TESKAL_read_ll_net(file.c_str());
    bool ok = TESKAL_get_number_of_places(net) == n;
    TESKAL_free_memory(net);
    return ok;
  });
  timing read_write = time_of([&] {
    void* net = TESKAL_read_ll_net(file.c_str());
    TESKAL_write_net(net, back, "ll_net");
    TESKAL_free_memory(net);
    return TESKAL_error_level(0) < 2;
  });
  TESKAL_done();

  // What the system charges for the net's memory when it is new to the process.
  const size_t net_bytes = size_t(net_mib * 1048576.0);
  measured touch = in_child(
      [&] {
        volatile char* block = static_cast<volatile char*>(malloc(net_bytes));
        if (!block) return false;
        for (size_t k = 0; k < net_bytes; k += 4096) block[k] = 1;
        free(const_cast<char*>(block));
        return true;
      },
      1, false);

  // The reading's memory beyond the net: the cold reading child's peak above an idle child's,
  // less the net's heap.
  const double beyond = read.cold.peak_mib - empty.peak_mib - net_mib;
  printf("net: %u places, %u transitions, %.1f MB\n", n, n, mb);
  printf("                          warm (best of 5)       cold (first run)\n");
  auto row = [&](const char* what, const timing& t) {
    printf("%-26s %7.3f s %5.1f x wc   %7.3f s %5.1f x wc\n", what, t.warm.best, t.warm.best / count.warm.best,
           t.cold.first, t.cold.first / count.cold.first);
  };
  row("wc -l", count);
  row("read (TESKAL_read_ll_net)", read);
  row("read + write back", read_write);
  printf("touching %.1f MiB of fresh memory (the net's size) takes %.3f s here\n", net_mib, touch.first);
  printf("memory: net itself %.1f MiB; the reading takes %.1f MiB beyond it, %.2f x the file\n", net_mib, beyond,
         beyond * 1048576.0 / double(st.st_size));
  remove(file.c_str());
  remove(back.c_str());
  rmdir(dir);
  return read.warm.best < 0 || read_write.warm.best < 0 ? 1 : 0;
}
