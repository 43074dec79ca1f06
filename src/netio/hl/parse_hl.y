/* The grammar of high-level net inscriptions. One start token per mode selects the kind of text:
   place types, markings, guards (with optional variable declarations), input arc patterns and
   output arc expressions. Expressions come in four categories (truth values, numbers, sets and
   everything else); a variable, an apply, an if or a parenthesised expression can belong to
   several, so the parser is a GLR parser and ranks the readings that remain by %dprec: more
   operands of category exp first, then the operands' categories from left to right, exp before
   expS before expN before expB. Every reading builds the same tree. Where an operand's category
   matters neither to the tree nor to the category of the result, the operand is read as the
   symbol any, so that its readings merge at once (see there). The tables are IELR(1), so that
   no state merging changes how precedence resolves a conflict.

   Values are plain pointers. Each value the grammar builds is registered as loose in the
   parser_info until a bigger value takes it in, so that values of a failed parse or of dropped
   readings are released there, once; there are no %destructor declarations. */

%glr-parser
%define api.pure
%define api.prefix {hl_}
%define api.token.prefix {HLT_}
%define parse.error custom
%parse-param {parser_info* info}
%lex-param {parser_info* info}
%expect 0
%expect-rr 72
%define lr.type ielr

%code requires {
#include "netio/hl/hl_parser.h"
}

%code provides {
int hl_lex(HL_STYPE* lval, parser_info* info);
}

%code {
#define YYMAXDEPTH 10000

namespace {

typedef Token_expr TE;
typedef parser_info PI;

TE* expr(PI* in, TE* e) { return in->loose(e, PI::V_EXPR); }
PNToken* token(PI* in, PNToken* t) { return in->loose(t, PI::V_TOKEN); }
TPlace_type_expr* type(PI* in, TPlace_type_expr* t) { return in->loose(t, PI::V_TYPE); }

TE* bin(PI* in, TE::Token_expr_type k, TE* l, TE* r) { return expr(in, TE::binary(k, in->take(l), in->take(r))); }
TE* un(PI* in, TE::Token_expr_type k, TE* x) { return expr(in, TE::unary(k, in->take(x))); }
TE* cond(PI* in, TE* c, TE* t, TE* e) {
  return expr(in, TE::conditional(in->take(c), in->take(t), in->take(e)));
}
TE* constant(PI* in, PNToken* t) { return expr(in, TE::constant(in->take(t))); }
TE* folded(PI* in, TE* e) { return expr(in, in->take(e)->propagate_constants()); }

// Lists of expressions (arguments, tuple and set elements).
Token_expr_list* new_list(PI* in, TE* first) {
  Token_expr_list* l = in->loose(new Token_expr_list(), PI::V_EXPRS);
  l->append(in->take(first));
  return l;
}
Token_expr_list* append(PI* in, Token_expr_list* l, TE* e) {
  l->append(in->take(e));
  return l;
}
// A tuple or set node over the list, which it takes in.
TE* list_node(PI* in, TE::Token_expr_type k, Token_expr_list* l) {
  TE* e = new TE(k);
  delete e->first.elems;
  e->first.elems = in->take(l);
  return expr(in, e);
}
TE* tuple(PI* in, TE* first, Token_expr_list* rest) {
  rest->add_at(0, in->take(first));
  return list_node(in, TE::TE_TUPLE, rest);
}

// Lists of constants.
PNToken::elements_t* new_tokens(PI* in) { return in->loose(new PNToken::elements_t(), PI::V_TOKENS); }
PNToken::elements_t* append(PI* in, PNToken::elements_t* l, PNToken* t) {
  l->append(in->take(t));
  return l;
}
// A set or tuple token over the constants, which it takes in. Set constants are made canonical
// (sorted, duplicates dropped) like every computed set, so that comparing them does not depend on
// the order in which they were written.
PNToken* collection(PI* in, PNToken::Token_type k, PNToken::elements_t* l) {
  PNToken* t = new PNToken(k);
  t->elements() = static_cast<PNToken::elements_t&&>(*in->take(l));
  delete l;
  if (k == PNToken::TOK_SET) PNToken::canonize_set(t->elements());
  return token(in, t);
}

// Place types.
TPlace_type_expr* product(PI* in, TPlace_type_expr* l, TPlace_type_expr* r) {
  in->take(l);
  in->take(r);
  if (l->kind != TPlace_type_expr::PT_PRODUCT) {
    TPlace_type_expr* p = new TPlace_type_expr(TPlace_type_expr::PT_PRODUCT);
    p->first.list->append(l);
    l = p;
  }
  l->first.list->append(r);
  return type(in, l);
}
TPlace_type_expr* alternatives(PI* in, TPlace_type_expr* first) {
  TPlace_type_expr* e = type(in, new TPlace_type_expr(TPlace_type_expr::PT_ENUM));
  e->first.list->append(in->take(first));
  return e;
}

}  // namespace
}

%union {
  Token_expr* expr;
  Token_expr_list* exprs;
  PNToken* tok;
  PNToken::elements_t* toks;
  TPlace_type_expr* type;
}

%token PTYPE TOKEN GUARD PT_TEMPL TP_EXP
%token <expr> VAR
%token <tok> NUM DOT TT FF
%token DD IF APPLY CARD DOM RAN GEQ LEQ
%token SUBSET NSUBSET SUBSETEQ NSUBSETEQ SUPSET NSUPSET SUPSETEQ NSUPSETEQ NMEMBER
%token UNION INTERSECTION CROSS UMINUS

%type <type> type elem elem_nlst
%type <expr> vt_pair tmpl expB expN expS exp any lhs_eq lhs_neq lhs_in lhs_notin tuple_head
%type <exprs> vt_pair_nlst tmpl_nlst exp_any_lst exp_any_nlst
%type <tok> const_bool const_num const_basic const_set const
%type <toks> const_lst const_nlst

%left '|'
%left '&'
%precedence '!'
%nonassoc '=' '#'
%nonassoc '<' '>' GEQ LEQ
%left ':' NMEMBER SUBSET NSUBSET SUBSETEQ NSUBSETEQ SUPSET NSUPSET SUPSETEQ NSUPSETEQ
%precedence CARD
%left UNION INTERSECTION '\\'
%left '+' '-'
%left '*' '/' '%'
%left CROSS
%precedence UMINUS DOM RAN

%%

answer: PTYPE '"' type '"' { info->result.type = $3; }
      | TOKEN '"' '{' const_lst '}' '"' { info->result.tokens = $4; }
      | PT_TEMPL '"' tmpl '"' { info->result.expr = folded(info, $3); }
      | TP_EXP '"' any '"' { info->result.expr = folded(info, $3); }
      | GUARD '"' expB '"' { info->result.expr = folded(info, $3); }
      | GUARD '"' vt_pair_nlst ':' expB '"' {
          info->declarations = $3;
          info->result.expr = folded(info, $5);
        }
      ;

/* ---- place types ---- */

type: '{' elem_nlst '}' { $$ = $2; }
    | type '+' type { $$ = type(info, TPlace_type_expr::union_of(info->take($1), info->take($3))); }
    | type CROSS type { $$ = product(info, $1, $3); }
    | '{' type '}' { $$ = type(info, TPlace_type_expr::set_of(info->take($2))); }
    | '(' type ')' { $$ = $2; }
    ;

elem: const_basic { $$ = type(info, TPlace_type_expr::single(info->take($1))); }
    | const_bool DD const_bool { $$ = type(info, TPlace_type_expr::range(info->take($1), info->take($3))); }
    | const_num DD const_num { $$ = type(info, TPlace_type_expr::range(info->take($1), info->take($3))); }
    ;

elem_nlst: elem { $$ = alternatives(info, $1); }
         | elem_nlst ',' elem { $$ = $1; $$->first.list->append(info->take($3)); }
         ;

/* ---- guard declarations ---- */

vt_pair: VAR type { $$ = info->loose(TE::type_test(info->take($2), info->take($1)), PI::V_DECL); }
       ;

vt_pair_nlst: vt_pair {
                $$ = info->loose(new Token_expr_list(), PI::V_DECLS);
                $$->append(info->take($1));
              }
            | vt_pair_nlst '&' vt_pair { $$ = $1; $$->append(info->take($3)); }
            ;

/* ---- constants ---- */

const_bool: TT | FF ;

const_num: NUM
         | '-' NUM { $$ = $2; $$->value.number = -$$->value.number; }
         ;

const_basic: DOT | const_bool | const_num ;

const_set: '{' const_lst '}' { $$ = collection(info, PNToken::TOK_SET, $2); }
         ;

const: const_basic
     | const_set
     | '(' const_nlst ')' {
         if ($2->size() == 1) {
           $$ = token(info, (*info->take($2))[0]);
           delete $2;
         } else {
           $$ = collection(info, PNToken::TOK_TUPLE, $2);
         }
       }
     ;

const_lst: %empty { $$ = new_tokens(info); }
         | const_nlst
         ;

const_nlst: const { $$ = append(info, new_tokens(info), $1); }
          | const_nlst ',' const { $$ = append(info, $1, $3); }
          ;

/* ---- input arc patterns ---- */

tmpl: VAR
    | const_basic { $$ = constant(info, $1); }
    | const_set { $$ = constant(info, $1); }
    | '(' tmpl_nlst ')' {
        if ($2->size() == 1) {
          $$ = expr(info, (*info->take($2))[0]);
          delete $2;
        } else {
          $$ = list_node(info, TE::TE_TUPLE, $2);
        }
      }
    ;

tmpl_nlst: tmpl { $$ = new_list(info, $1); }
         | tmpl_nlst ',' tmpl { $$ = append(info, $1, $3); }
         ;

/* ---- expressions ---- */

expB: const_bool { $$ = constant(info, $1); }
    | VAR
    | '!' expB { $$ = un(info, TE::TE_NOT, $2); }
    | expB '&' expB { $$ = bin(info, TE::TE_AND, $1, $3); }
    | expB '|' expB { $$ = bin(info, TE::TE_OR, $1, $3); }
    | expN '<' expN { $$ = bin(info, TE::TE_LT, $1, $3); }
    | expN LEQ expN { $$ = bin(info, TE::TE_LE, $1, $3); }
    | expN '>' expN { $$ = bin(info, TE::TE_GT, $1, $3); }
    | expN GEQ expN { $$ = bin(info, TE::TE_GE, $1, $3); }
    | expS SUBSET expS { $$ = bin(info, TE::TE_SUBSET, $1, $3); }
    | expS NSUBSET expS { $$ = bin(info, TE::TE_NSUBSET, $1, $3); }
    | expS SUBSETEQ expS { $$ = bin(info, TE::TE_SUBSETEQ, $1, $3); }
    | expS NSUBSETEQ expS { $$ = bin(info, TE::TE_NSUBSETEQ, $1, $3); }
    | expS SUPSET expS { $$ = bin(info, TE::TE_SUPSET, $1, $3); }
    | expS NSUPSET expS { $$ = bin(info, TE::TE_NSUPSET, $1, $3); }
    | expS SUPSETEQ expS { $$ = bin(info, TE::TE_SUPSETEQ, $1, $3); }
    | expS NSUPSETEQ expS { $$ = bin(info, TE::TE_NSUPSETEQ, $1, $3); }
    | IF '(' expB ',' expB ',' expB ')' { $$ = cond(info, $3, $5, $7); }
    | '(' expB ')' { $$ = $2; }
    ;

expN: NUM { $$ = constant(info, $1); }
    | VAR
    | '-' expN %prec UMINUS { $$ = un(info, TE::TE_NEG, $2); }
    | CARD expS { $$ = un(info, TE::TE_CARD, $2); }
    | expN '+' expN { $$ = bin(info, TE::TE_ADD, $1, $3); }
    | expN '-' expN { $$ = bin(info, TE::TE_SUB, $1, $3); }
    | expN '*' expN { $$ = bin(info, TE::TE_MUL, $1, $3); }
    | expN '/' expN { $$ = bin(info, TE::TE_DIV, $1, $3); }
    | expN '%' expN { $$ = bin(info, TE::TE_MOD, $1, $3); }
    | IF '(' expB ',' expN ',' expN ')' { $$ = cond(info, $3, $5, $7); }
    | '(' expN ')' { $$ = $2; }
    ;

expS: VAR
    | DOM expS { $$ = un(info, TE::TE_DOM, $2); }
    | RAN expS { $$ = un(info, TE::TE_RAN, $2); }
    | expS UNION expS { $$ = bin(info, TE::TE_UNION, $1, $3); }
    | expS INTERSECTION expS { $$ = bin(info, TE::TE_INTERSECTION, $1, $3); }
    | expS '\\' expS { $$ = bin(info, TE::TE_SETMINUS, $1, $3); }
    | IF '(' expB ',' expS ',' expS ')' { $$ = cond(info, $3, $5, $7); }
    | '(' expS ')' { $$ = $2; }
    | '{' exp_any_lst '}' { $$ = list_node(info, TE::TE_SET, $2); }
    ;

exp: VAR
   | DOT { $$ = constant(info, $1); }
   | '(' exp ')' { $$ = $2; }
   ;

exp_any_lst: %empty { $$ = info->loose(new Token_expr_list(), PI::V_EXPRS); }
           | exp_any_nlst
           ;

/* An operand whose category changes neither what the enclosing rule builds nor the category of
   its result: the right operand of = and #, the elements of tuples and sets and the argument of
   apply. Taking it as one symbol lets the parser merge the readings of such an operand at once,
   instead of carrying every reading on its own stack to the end of the enclosing rule, which
   multiplies the stacks with every level of nesting. Its precedence is that of '=', whose right
   operand it is; everywhere else a delimiter follows it. */
any: expB %dprec 1 %prec '='
   | expN %dprec 2 %prec '='
   | expS %dprec 3 %prec '='
   | exp %dprec 4 %prec '='
   ;

/* Left operands of the same kind, with their operator: the readings merge once the operator is
   read, while the operator's precedence still decides against what stands before it. */
lhs_eq: expB '=' %dprec 1 { $$ = $1; }
    | expN '=' %dprec 2 { $$ = $1; }
    | expS '=' %dprec 3 { $$ = $1; }
    | exp '=' %dprec 4 { $$ = $1; }
    ;
lhs_neq: expB '#' %dprec 1 { $$ = $1; }
    | expN '#' %dprec 2 { $$ = $1; }
    | expS '#' %dprec 3 { $$ = $1; }
    | exp '#' %dprec 4 { $$ = $1; }
    ;
lhs_in: expB ':' %dprec 1 { $$ = $1; }
    | expN ':' %dprec 2 { $$ = $1; }
    | expS ':' %dprec 3 { $$ = $1; }
    | exp ':' %dprec 4 { $$ = $1; }
    ;
lhs_notin: expB NMEMBER %dprec 1 { $$ = $1; }
    | expN NMEMBER %dprec 2 { $$ = $1; }
    | expS NMEMBER %dprec 3 { $$ = $1; }
    | exp NMEMBER %dprec 4 { $$ = $1; }
    ;
tuple_head: expB ',' %dprec 1 { $$ = $1; }
    | expN ',' %dprec 2 { $$ = $1; }
    | expS ',' %dprec 3 { $$ = $1; }
    | exp ',' %dprec 4 { $$ = $1; }
    ;

expB: lhs_eq any %prec '=' { $$ = bin(info, TE::TE_EQ, $1, $2); }
    | lhs_neq any %prec '=' { $$ = bin(info, TE::TE_NEQ, $1, $2); }
    | lhs_in expS %prec ':' { $$ = bin(info, TE::TE_MEMBER, $1, $2); }
    | lhs_notin expS %prec ':' { $$ = bin(info, TE::TE_NMEMBER, $1, $2); }
    ;

expB: APPLY '(' expS ',' any ')' { $$ = bin(info, TE::TE_APPLY, $3, $5); };
expN: APPLY '(' expS ',' any ')' { $$ = bin(info, TE::TE_APPLY, $3, $5); };
expS: APPLY '(' expS ',' any ')' { $$ = bin(info, TE::TE_APPLY, $3, $5); };
exp: APPLY '(' expS ',' any ')' { $$ = bin(info, TE::TE_APPLY, $3, $5); };

/* A tuple has at least two components. */
exp: '(' tuple_head exp_any_nlst ')' { $$ = tuple(info, $2, $3); };

exp_any_nlst: any { $$ = new_list(info, $1); }
            | exp_any_nlst ',' any { $$ = append(info, $1, $3); }
            ;

/* The category of a conditional follows from those of its two parts: a truth value, a number or
   a set when both parts are one, and exp for every other pair (ranked by %dprec). */
exp: IF '(' expB ',' expB ',' expN ')' %dprec 8 { $$ = cond(info, $3, $5, $7); };
exp: IF '(' expB ',' expB ',' expS ')' %dprec 9 { $$ = cond(info, $3, $5, $7); };
exp: IF '(' expB ',' expB ',' exp ')' %dprec 1010 { $$ = cond(info, $3, $5, $7); };
exp: IF '(' expB ',' expN ',' expB ')' %dprec 12 { $$ = cond(info, $3, $5, $7); };
exp: IF '(' expB ',' expN ',' expS ')' %dprec 14 { $$ = cond(info, $3, $5, $7); };
exp: IF '(' expB ',' expN ',' exp ')' %dprec 1015 { $$ = cond(info, $3, $5, $7); };
exp: IF '(' expB ',' expS ',' expB ')' %dprec 17 { $$ = cond(info, $3, $5, $7); };
exp: IF '(' expB ',' expS ',' expN ')' %dprec 18 { $$ = cond(info, $3, $5, $7); };
exp: IF '(' expB ',' expS ',' exp ')' %dprec 1020 { $$ = cond(info, $3, $5, $7); };
exp: IF '(' expB ',' exp ',' expB ')' %dprec 1022 { $$ = cond(info, $3, $5, $7); };
exp: IF '(' expB ',' exp ',' expN ')' %dprec 1023 { $$ = cond(info, $3, $5, $7); };
exp: IF '(' expB ',' exp ',' expS ')' %dprec 1024 { $$ = cond(info, $3, $5, $7); };
exp: IF '(' expB ',' exp ',' exp ')' %dprec 2025 { $$ = cond(info, $3, $5, $7); };

%%

static const char* symbol_text(yysymbol_kind_t k) {
  if (k == YYSYMBOL_YYEOF) return "$end";
  if (k == YYSYMBOL_YYUNDEF) return "$undefined";
  return yysymbol_name(k);
}

// "syntax error, unexpected X", with ", expecting A or B ..." when at most four tokens would
// have fitted.
static int yyreport_syntax_error(const yypcontext_t* ctx, parser_info* info) {
  std::string msg = "syntax error";
  yysymbol_kind_t found = yypcontext_token(ctx);
  if (found != YYSYMBOL_YYEMPTY) {
    msg += ", unexpected ";
    msg += symbol_text(found);
    yysymbol_kind_t expected[4];
    int n = yypcontext_expected_tokens(ctx, expected, 4);
    for (int i = 0; i < n; ++i) {
      msg += i ? " or " : ", expecting ";
      msg += symbol_text(expected[i]);
    }
  }
  hl_error(info, msg.c_str());
  return 0;
}
