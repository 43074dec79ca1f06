// dot_options: what the Graphviz drawings of nets, prefixes and merged processes show. A plain
// record of seven yes/no flags filled by the caller and read by the label hooks of the node
// classes and by the writers.
#pragma once

struct dot_options {
  bool place_names = false;           // a place's label shows its name
  bool place_numbers = false;         // a place's label shows "P" and its number
  bool transition_names = false;      // a transition's label shows its name without kind prefix
  bool transition_numbers = false;    // a transition's label shows "T" and its number
  bool condition_numbers = false;     // a condition's label begins with "c" and its number
  bool event_numbers = false;         // an event's label begins with "e" and its number
  bool keep_implicit_places = false;  // implicit places are drawn instead of contracted
};
