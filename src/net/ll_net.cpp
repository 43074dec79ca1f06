/*
 * Defines LLNet's destructor and routes its reading and writing to the PEP and LoLA formats.
 */
#include "net/ll_net.h"

LLNet::~LLNet() = default;

void LLNet::read_fname(const std::string& file, const std::string&) { read_llnet(file); }

void LLNet::write_file(FILE* out, const std::string& format) const {
  if (format == "ll_net")
    write_llnet(out);
  else
    write_lola(out, true);
}
