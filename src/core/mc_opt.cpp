/*
 * Looks up an option by name; an unset name reports an Error and returns 0.
 */
#include "core/mc_opt.h"

#include "core/error.h"

int mc_opt::get(const char* key) const {
  auto it = values_.find(key);
  if (it != values_.end()) return it->second;
  Error(std::string("option \"") + key + "\" was read but never set");
  return 0;
}
