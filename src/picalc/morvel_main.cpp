// morvel: pi-calculus (finite control process) to safe Petri net converter. Reads the options and
// a pi-calculus file, translates the process and writes the net next to the file in the PEP
// format (".ll_net") and the LoLA format (".lola"). Everything goes to the standard error stream;
// the exit status is the error level.
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "core/error.h"
#include "core/messages.h"
#include "picalc/fcp_checks.h"
#include "picalc/pi_process.h"
#include "picalc/translate.h"
#include "picalc/usage.h"
#include "teskal.h"

namespace {

// The library's statistics texts, printed as they come.
void report_stat(const char* text) {
  fputs(text, stderr);
  fflush(stderr);
}

int usage_error(const std::string& message) {
  Error(message);
  print_usage();
  return 2;
}

// The input path without a final ".pi".
std::string base_name(const std::string& path) {
  size_t at = path.rfind(".pi");
  if (at != std::string::npos && at + 3 == path.size()) return path.substr(0, at);
  return path;
}

// The input opened for reading, or null when it cannot be read: a directory opens, but the
// first read of it fails.
FILE* open_input(const std::string& path) {
  FILE* input = fopen(path.c_str(), "r");
  struct stat st;
  if (input && fstat(fileno(input), &st) == 0 && S_ISDIR(st.st_mode)) {
    fclose(input);
    return nullptr;
  }
  return input;
}

}  // namespace

int main(int argc, char** argv) {
  mc_opt options;
  options.set("replicate_additional_names_pool", 0).set("split_communication_actions", 1).set("handle_proper_termination", 0);

  const char* missing_file = "input file name must be specified";
  if (argc < 2) return usage_error(missing_file);
  int i = 1;
  while (argv[i][0] == '+' || argv[i][0] == '-') {
    const std::string arg = argv[i];
    int value = arg[0] == '+' ? 1 : 0;
    switch (arg.size() > 1 ? arg[1] : '\0') {
      case 's':
        options.set("split_communication_actions", value);
        break;
      case 't':
        options.set("handle_proper_termination", value);
        break;
      case 'r':
        options.set("replicate_additional_names_pool", value);
        break;
      default:
        return usage_error("unrecognized option: " + arg);
    }
    if (i == argc - 1) return usage_error(missing_file);
    ++i;
  }
  const std::string path = argv[i];  // later arguments are ignored

  print_message(stderr, "\nFile: %s", path.c_str());
  FILE* input = open_input(path);
  if (!input) return usage_error(cannot_open_file_inp(path));

  TESKAL_init();
  TESKAL_verbosity_level(3);
  pi_calc::PiCalculusProcess* process = pi_calc::PiCalculusProcess::parse(input);
  fclose(input);

  void* net = nullptr;  // the library's handle of the translated net
  if (process && TESKAL_error_level(0) < 2) {
    if (verbosity_level(-1) > 2)
      verbose_aux("\n Read process: size=%u\n%s", process->get_size(), process->to_str().c_str());
    if (!pi_calc::is_fcp(*process))
      TESKAL_error("The pi-Calculus specification is not an FCP");
    else if (!pi_calc::has_guarded_choices(*process))
      TESKAL_error("The pi-Calculus specification has choices that are not guarded");
    else
      net = static_cast<abstract_object*>(pi_calc::morvel(options, *process));

    if (net && TESKAL_error_level(0) <= 1) {
      TESKAL_print_statistics(net, report_stat);
      const std::string base = base_name(path);
      TESKAL_write_net(net, base + ".ll_net", "ll_net");
      TESKAL_write_net(net, base + ".lola", "lola");
    }
  }

  delete process;
  TESKAL_free_memory(net);
  TESKAL_done();
  return int(TESKAL_error_level(0));
}
