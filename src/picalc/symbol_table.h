// symbol_table: identifier texts mapped to the declarations visible at the current point of a
// parse, with nested scopes opened and closed around binders. The table never owns its values.
#pragma once

#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

template <class T>
class symbol_table {
 public:
  typedef std::deque<T> stack_type;  // the top is the visible declaration

  symbol_table() = default;
  symbol_table(const symbol_table&) = delete;
  symbol_table& operator=(const symbol_table&) = delete;

  // Opens a new, empty innermost context.
  void push_context() { contexts.emplace_back(); }

  // Closes the innermost context count times: each declaration made in it is withdrawn, and a
  // text left without any declaration disappears from the map.
  void pop_context(unsigned count) {
    while (count-- > 0 && !contexts.empty()) {
      for (auto* entry : contexts.back()) {
        entry->second.pop_back();
        if (entry->second.empty()) entries.erase(entries.find(entry->first));
      }
      contexts.pop_back();
    }
  }

  // Declares the text in the innermost context, shadowing what was visible.
  void declare(const std::string& text, const T& value) {
    auto* entry = &*entries.try_emplace(text).first;
    entry->second.push_back(value);
    contexts.back().push_back(entry);
  }

  // Declares the text in the global (first) context: visible after every inner context has been
  // closed, and shadowed by any inner declaration.
  void declare_global(const std::string& text, const T& value) {
    auto* entry = &*entries.try_emplace(text).first;
    entry->second.push_front(value);
    contexts.front().push_back(entry);
  }

  // The visible declaration of the text, or null.
  const T* find(const std::string& text) const {
    auto it = entries.find(text);
    return it == entries.end() ? nullptr : &it->second.back();
  }

  unsigned depth() const { return unsigned(contexts.size()); }

 private:
  typedef std::unordered_map<std::string, stack_type> map_type;
  // Node addresses of an unordered_map stay valid until the node is erased.
  map_type entries;
  std::vector<std::vector<typename map_type::value_type*>> contexts;
};
