// Reading equation text into a network: a recursive-descent parser builds each expression, which
// is then multiplied out into a sum of products over the expression's names.
#include <cstring>
#include <map>
#include <memory>

#include "platform/sis/sis_cover.h"
#include "platform/sis/sis_network.h"

namespace {

// A single tok value tags punctuation, the two constants, a name or end of input.
enum class tok { name, zero, one, eq, semi, plus, times, bang, quote, lpar, rpar, end };

class lexer {
 public:
  explicit lexer(const char* text) : p_(text) {}
  // Leaves text untouched for punctuation and end; only name and constant tokens set it.
  tok next(std::string& text) {
    while (*p_ == ' ' || *p_ == '\t' || *p_ == '\n' || *p_ == '\r') ++p_;
    switch (*p_) {
      case '\0': return tok::end;
      case '=': ++p_; return tok::eq;
      case ';': ++p_; return tok::semi;
      case '+':
      case '|': ++p_; return tok::plus;
      case '*':
      case '&': ++p_; return tok::times;
      case '!': ++p_; return tok::bang;
      case '\'': ++p_; return tok::quote;
      case '(': ++p_; return tok::lpar;
      case ')': ++p_; return tok::rpar;
      default: break;
    }
    const char* start = p_;
    while (*p_ && !strchr(" \t\n\r=;+|*&!'()", *p_)) ++p_;
    text.assign(start, p_);
    // Only the exact texts "0" and "1" are constants; "00" or "1a" are names.
    return text == "0" ? tok::zero : text == "1" ? tok::one : tok::name;
  }

 private:
  const char* p_;
};

// A var holds the index of its name in the current equation's names. inv always has one kid, while
// conj and disj are built only when a second operand follows, so they have two or more.
struct expr {
  enum kind { var, zero, one, inv, conj, disj } k;
  int var_index = 0;
  std::vector<expr> kids;
};

class parser {
 public:
  // Reads the first token at once, so t_ always holds the lookahead token.
  explicit parser(const char* text) : lex_(text) { advance(); }

  bool at_end() const { return t_ == tok::end; }

  // One equation; the names of its expression go to names, in order of first occurrence.
  bool equation(std::string& lhs, expr& e, std::vector<std::string>& names) {
    // Indices restart at 0 for every equation, which matches the cube shape of names.size()
    // variables that read_eqn_string builds for it.
    names_.clear();
    index_.clear();
    if (t_ != tok::name) return false;
    lhs = text_;
    advance();
    // On failure names stays unassigned and the parser is left mid-input; the caller gives up.
    if (!accept(tok::eq) || !sum(e) || !accept(tok::semi)) return false;
    names = names_;
    return true;
  }

 private:
  void advance() { t_ = lex_.next(text_); }
  bool accept(tok t) {
    if (t_ != t) return false;
    advance();
    return true;
  }
  bool starts_factor() const {
    return t_ == tok::name || t_ == tok::zero || t_ == tok::one || t_ == tok::lpar ||
           t_ == tok::bang;
  }

  // Implements sum := product ('+' product)*; a lone product is returned without a disj wrapper.
  bool sum(expr& e) {
    expr first;
    if (!product(first)) return false;
    if (t_ != tok::plus) {
      e = std::move(first);
      return true;
    }
    e = expr{expr::disj, 0, {}};
    e.kids.push_back(std::move(first));
    while (accept(tok::plus)) {
      e.kids.emplace_back();
      if (!product(e.kids.back())) return false;
    }
    return true;
  }

  bool product(expr& e) {
    expr first;
    if (!factor(first)) return false;
    // A factor that directly follows another continues the product, so "a b" and "a(b+c)" are both
    // ANDs.
    if (t_ != tok::times && !starts_factor()) {
      e = std::move(first);
      return true;
    }
    e = expr{expr::conj, 0, {}};
    e.kids.push_back(std::move(first));
    while (t_ == tok::times || starts_factor()) {
      // The '*' is optional here, which is what makes juxtaposition an AND.
      accept(tok::times);
      e.kids.emplace_back();
      if (!factor(e.kids.back())) return false;
    }
    return true;
  }

  // A prefix '!' covers the whole factor, postfix quotes included: "!a'" parses as inv(inv(a)).
  bool factor(expr& e) {
    if (accept(tok::bang)) {
      e = expr{expr::inv, 0, {}};
      e.kids.emplace_back();
      return factor(e.kids.back());
    }
    if (!primary(e)) return false;
    // Each quote wraps once more, so a'' is a double inversion.
    while (accept(tok::quote)) {
      expr inner = std::move(e);
      e = expr{expr::inv, 0, {}};
      e.kids.push_back(std::move(inner));
    }
    return true;
  }

  bool primary(expr& e) {
    switch (t_) {
      case tok::zero:
        advance();
        e = expr{expr::zero, 0, {}};
        return true;
      case tok::one:
        advance();
        e = expr{expr::one, 0, {}};
        return true;
      case tok::name: {
        // Only a name's first occurrence takes the next index: in "a*b+a" the names are {a, b} and
        // both uses of a are var 0.
        auto [it, fresh] = index_.emplace(text_, static_cast<int>(names_.size()));
        if (fresh) names_.push_back(text_);
        e = expr{expr::var, it->second, {}};
        advance();
        return true;
      }
      case tok::lpar: advance(); return sum(e) && accept(tok::rpar);
      default: return false;
    }
  }

  lexer lex_;
  tok t_;
  std::string text_;
  std::vector<std::string> names_;
  std::map<std::string, int> index_;
};

// Takes the AND of every cube of A with every cube of B and drops void results. For example, a
// times a' leaves nothing, giving an empty cover, which is 0. Contained cubes are then removed.
sis::cover product(const sis::cover& A, const sis::cover& B) {
  const sis::cube_shape& s = A.shape();
  sis::cover P(s);
  std::vector<sis::word> c = sis::new_cube(s);
  for (size_t i = 0; i < A.size(); ++i)
    for (size_t j = 0; j < B.size(); ++j) {
      for (int k = 0; k < s.words(); ++k) c[k] = A[i][k] & B[j][k];
      if (!s.is_void(c.data())) P.push(c.data());
    }
  sis::single_cube_containment(P);
  return P;
}

// Multiplies the tree out bottom-up. zero is the empty cover and one is one full cube. A var is a
// full cube with that variable set to 1. conj starts from the full cube and multiplies in each
// kid, disj appends the kids' covers, and inv complements its kid.
sis::cover sum_of_products(const expr& e, const sis::cube_shape& s) {
  sis::cover F(s);
  switch (e.k) {
    case expr::zero: break;
    case expr::one: F.push_full(); break;
    case expr::var: {
      std::vector<sis::word> c = sis::full_cube(s);
      s.set_value(c.data(), e.var_index, 1);
      F.push(c.data());
      break;
    }
    case expr::inv: return sis::complement(sum_of_products(e.kids[0], s));
    case expr::conj:
      F.push_full();
      for (const expr& k : e.kids) F = product(F, sum_of_products(k, s));
      break;
    case expr::disj:
      for (const expr& k : e.kids) F.append(sum_of_products(k, s));
      sis::single_cube_containment(F);
      break;
  }
  return F;
}

// Value 0 gives the complemented literal 2v+1 and value 1 gives 2v; any other value adds no
// literal. With v = 2 and value 0 the literal is 5. Variables are visited in ascending order, so
// each cube stays ascending.
std::vector<node_cube> node_cubes(const sis::cover& F) {
  std::vector<node_cube> sop;
  for (size_t i = 0; i < F.size(); ++i) {
    node_cube c;
    for (int v = 0; v < F.vars(); ++v) {
      int x = F.shape().value(F[i], v);
      if (x == 0 || x == 1) c.push_back(2 * v + (x == 0));
    }
    sop.push_back(std::move(c));
  }
  return sop;
}

}  // namespace

// Fanins are resolved before the left side is added. A name used before its own equation therefore
// becomes a primary input, and its later definition fails as a duplicate; "a = a;" fails the same
// way. On any failure the unique_ptr frees the partial network with its nodes.
network_t* read_eqn_string(const char* text) {
  auto network = std::make_unique<network_t>();
  std::map<std::string, node_t*> nodes;
  auto add = [&](const std::string& name, node_type_t type) {
    node_t* node = new node_t;
    node->name = name;
    node->type = type;
    // The network list holds every node and its destructor deletes them; the map only finds them
    // by name.
    lsNewEnd(network->nodes, node, LS_NH);
    nodes[name] = node;
    return node;
  };
  // Null text is read as empty input and gives an empty network.
  parser p(text ? text : "");
  while (!p.at_end()) {
    std::string lhs;
    expr e;
    std::vector<std::string> names;
    if (!p.equation(lhs, e, names)) return nullptr;
    std::vector<node_t*> fanin;
    for (const std::string& name : names) {
      auto it = nodes.find(name);
      fanin.push_back(it != nodes.end() ? it->second : add(name, PRIMARY_INPUT));
    }
    if (nodes.count(lhs)) return nullptr;
    node_t* node = add(lhs, INTERNAL);
    node->fanin = std::move(fanin);
    // Variable v of the shape is names[v], which is also fanin v.
    node->sop = node_cubes(sum_of_products(e, sis::cube_shape(static_cast<int>(names.size()))));
  }
  return network.release();
}
