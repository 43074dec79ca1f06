/*
 * Checks in child processes that TESKAL_init takes the memory reserve, starts sis and sets the
 * cube size, and that TESKAL_done undoes all three.
 */
#include <gtest/gtest.h>

#include "core/error.h"
#include "core/tmp_file.h"
#include "platform/sis/sis.h"
#include "support/proc.h"
#include "teskal.h"

TEST(LibSetup, InitTakesTheReserveAndStartsSis) {
  proc_result r = run_in_child([] {
    if (memory_pool.load() || sis_initialised()) return 10;
    TESKAL_init();
    // The cube size is 64 after init and 0 after done.
    if (!memory_pool.load() || !sis_initialised() || cube_size() != 64) return 11;
    TESKAL_done();
    if (memory_pool.load() || sis_initialised() || cube_size() != 0) return 12;
    return int(error_level(0));
  });
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
}

TEST(LibSetup, DoneAfterOverflowAndTemporaryFiles) {
  temp_dir dir;
  proc_result r = run_in_child([&] {
    setenv("TMPDIR", dir.path().c_str(), 1);
    TESKAL_init();
    FILE* f = create_tmp_file();
    fclose(f);
    std::string name = tmp_file_names()[0];
    report_memory_overflow();  // takes the reserve
    TESKAL_done();             // frees nothing more, removes the file
    if (FILE* g = fopen(name.c_str(), "r")) {
      fclose(g);
      return 20;
    }
    return int(error_level(0));
  });
  // A memory overflow ends at level 5 and is reported once.
  EXPECT_EQ(r.status, 5);
  EXPECT_EQ(r.err, "\nError: memory overflow\n");
}
