/*
 * Tests the registry of temporary files inside child processes, so that setting TMPDIR and any
 * error reported stay out of the test runner. Each child returns its own code for a failed check,
 * or else the error level. The parent compares that level with the exit status and the standard
 * error text.
 */
#include "core/tmp_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>

#include "core/error.h"
#include "support/proc.h"

TEST(TmpFile, CreatedExclusivelyInTmpdirAndRemovedAtCleanup) {
  temp_dir dir;
  proc_result r = run_in_child([&] {
    setenv("TMPDIR", dir.path().c_str(), 1);
    FILE* a = create_tmp_file();
    FILE* b = create_tmp_file();
    if (!a || !b) return 10;
    fputs("scratch", a);
    fclose(a);
    fclose(b);
    auto names = tmp_file_names();
    // Two files get two distinct names, both recorded.
    if (names.size() != 2 || names[0] == names[1]) return 11;
    for (auto& n : names) {
      struct stat st;
      if (n.rfind(dir.path() + "/", 0) != 0 || stat(n.c_str(), &st) != 0) return 12;
      if ((st.st_mode & 077) != 0) return 13;  // private to the user
    }
    // Deletes every recorded file; the loop after it checks that none remains.
    cleanup_tmp_files();
    for (auto& n : names) {
      struct stat st;
      if (stat(n.c_str(), &st) == 0) return 14;
    }
    cleanup_tmp_files();  // a second call does nothing
    // The status is the error level reached; 0 here, with empty standard error, means nothing was
    // reported.
    return int(error_level(0));
  });
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
}

TEST(TmpFile, FileRemovedByOthersGivesTheNotFoundWarning) {
  temp_dir dir;
  proc_result r = run_in_child([&] {
    setenv("TMPDIR", dir.path().c_str(), 1);
    FILE* f = create_tmp_file();
    fclose(f);
    std::string name = tmp_file_names()[0];
    // The file is deleted behind the registry's back, so cleanup's own deletion fails.
    remove(name.c_str());
    cleanup_tmp_files();
    // The name leaves the list even though deleting it failed.
    if (!tmp_file_names().empty()) return 20;
    // Printed so the parent can build the expected warning text.
    fprintf(stdout, "%s", name.c_str());
    return int(error_level(0));
  });
  // A warning gives level 1.
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "\nWarning: Failed to delete a temporary file " + r.out +
                       ": the file name or path was not found, or the path specifies a directory\n");
}

TEST(TmpFile, UnwritableDirectoryIsAnError) {
  proc_result r = run_in_child([] {
    setenv("TMPDIR", "/nonexistent-dir-for-teskal", 1);
    FILE* f = create_tmp_file();
    if (f || !tmp_file_names().empty()) return 30;
    return int(error_level(0));
  });
  // A failed creation is an error of level 2; the message names the path tried, whose end after
  // the prefix is not checked.
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err.rfind("\nError: failed to create a temporary file (/nonexistent-dir-for-teskal/teskal-", 0), 0u);
  EXPECT_EQ(r.err.substr(r.err.size() - 2), ")\n");
}
