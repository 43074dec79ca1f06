// morvel: pi-calculus (finite control process) to safe Petri net converter.
#include "picalc/usage.h"

int main() {
  print_usage();
  return 2;
}
