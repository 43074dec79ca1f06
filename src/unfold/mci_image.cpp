#include "unfold/mci_image.h"

#include <algorithm>

#include "core/messages.h"
#include "unfold/prefix_file_messages.h"
#include "unfold/prefix_files.h"

namespace {

// The stream being read, with the number of bytes it still holds when it can be sought.
class mci_source {
 public:
  explicit mci_source(FILE* in) : in_(in) {
    long start = ftell(in);
    if (start < 0 || fseek(in, 0, SEEK_END) != 0) return;
    long end = ftell(in);
    if (fseek(in, start, SEEK_SET) != 0) {
      lost_ = true;
      return;
    }
    if (end < start) return;
    sized_ = true;
    left_ = uint64_t(end - start);
  }

  // Whether the size is known and the position still where reading began.
  bool sized() const { return sized_; }
  bool lost() const { return lost_; }
  // Whether n more bytes may follow: always for a stream of unknown size.
  bool may_hold(uint64_t n) const { return !sized_ || n <= left_; }

  bool number(uint32_t& v) { return read_4bytes(in_, v) && used(4); }
  bool byte(char& c) { return read_byte(in_, c) && used(1); }

 private:
  bool used(uint64_t n) {
    if (sized_) left_ = n <= left_ ? left_ - n : 0;
    return true;
  }

  FILE* in_;
  bool sized_ = false, lost_ = false;
  uint64_t left_ = 0;
};

bool within(uint32_t x, uint32_t count) { return x >= 1 && x <= count; }

// The consumers of one condition record up to its terminating 0: positions of events after the
// producer (a prefix numbers every cause before its effects), each once.
bool read_consumers(mci_source& src, uint32_t events, uint32_t producer, std::vector<uint32_t>& out) {
  const size_t first = out.size();
  for (uint32_t x; src.number(x);) {
    if (!x) {
      std::sort(out.begin() + first, out.end());
      return std::adjacent_find(out.begin() + first, out.end()) == out.end();
    }
    if (!within(x, events) || x <= producer) return false;
    out.push_back(x);
  }
  return false;
}

// The section whose content is not used: non-empty lists, each ended by 0, then one more 0.
bool skip_reserved(mci_source& src) {
  uint32_t previous, x;
  if (!src.number(previous)) return false;
  if (!previous) return true;
  for (;;) {
    if (!src.number(x)) return false;
    if (!x && !previous) return true;
    previous = x;
  }
}

// count names, each ended by a NUL and at most longest bytes long.
bool read_names(mci_source& src, uint32_t count, uint32_t longest, std::vector<std::string>& out) {
  if (src.sized()) out.reserve(count);
  std::string name;
  for (uint32_t i = 0; i < count; ++i) {
    name.clear();
    for (char c;;) {
      if (!src.byte(c)) return false;
      if (!c) break;
      if (name.size() == longest) return false;
      name += c;
    }
    out.push_back(name);
  }
  return true;
}

}  // namespace

std::string read_mci_image(FILE* in, const std::string& file, mci_image& out) {
  out = mci_image();
  const std::string bad = incorr_synt_file(file);
  mci_source src(in);
  if (src.lost()) return bad;

  uint32_t conditions, events;
  if (!src.number(conditions) || !src.number(events)) return bad;
  // The smallest file with these counts: the counts and labels, three numbers per condition
  // record, the ends of the cut-off list and of the reserved section, the three net counts and
  // the two NULs that end the name lists. The two counts are already read.
  if (!src.may_hold(4 * (3 * uint64_t(conditions) + events + 5) + 2)) return wrong_mci_file(file);

  if (src.sized()) {
    out.event_transitions.reserve(events);
    out.condition_places.reserve(conditions);
    out.condition_producers.reserve(conditions);
    out.consumer_starts.reserve(size_t(conditions) + 1);
  }
  for (uint32_t i = 0; i < events; ++i) {
    uint32_t t;
    if (!src.number(t)) return bad;
    out.event_transitions.push_back(t);
  }
  for (uint32_t i = 0; i < conditions; ++i) {
    uint32_t place, producer;
    if (!src.number(place) || !src.number(producer)) return bad;
    if (producer > events || !read_consumers(src, events, producer, out.consumers)) return bad;
    out.condition_places.push_back(place);
    out.condition_producers.push_back(producer);
    out.consumer_starts.push_back(out.consumers.size());
  }
  for (;;) {
    uint32_t i, code;
    if (!src.number(i)) return bad;
    if (!i) break;
    if (!within(i, events) || !src.number(code)) return bad;
    if (code && code != MCI_NOT_STORED && !within(code, events)) return bad;
    out.cutoffs.emplace_back(i, code);
  }
  if (!skip_reserved(src)) return bad;

  uint32_t places, transitions, longest;
  if (!src.number(places) || !src.number(transitions)) return bad;
  if (!src.may_hold(4 + uint64_t(places) + transitions + 2) || !src.number(longest)) return bad;
  char end;
  if (!read_names(src, places, longest, out.place_names) || !src.byte(end) || end) return bad;
  if (!read_names(src, transitions, longest, out.transition_names)) return bad;

  for (uint32_t p : out.condition_places)
    if (!within(p, places)) return bad;
  for (uint32_t t : out.event_transitions)
    if (!within(t, transitions)) return bad;
  return "";
}

std::string read_mci_image(const std::string& file, mci_image& out) {
  FILE* in = fopen(file.c_str(), "rb");
  if (!in) return cannot_open_file_inp(file);
  std::string error = read_mci_image(in, file, out);
  fclose(in);
  return error;
}
