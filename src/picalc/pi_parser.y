/* The pi-calculus parser: declarations, then the main expression. Rule actions build the process
   model and resolve every identifier through two scoped tables, one for process identifiers and
   one for channel names. Values left on the stack after an error are released by the
   destructors below, which also close the scopes their symbols opened. */

%code requires {
#include "picalc/pi_parse_support.h"
// Plain data: lets the parser's stacks grow by relocation.
#define PI_LTYPE_IS_TRIVIAL 1
}

%code {
#define YYINITDEPTH 200
#define YYMAXDEPTH 10000

int pi_lex(PI_STYPE* value, pi_location* loc, yyscan_t scanner);
void pi_error(pi_location* loc, yyscan_t scanner, pi_calc::name_arr& names, pi_calc::name_table& pids,
              pi_calc::name_table& table, pi_calc::PiCalculusProcess*& result, const char* msg);

using namespace pi_calc;
}

%define api.pure full
%define api.prefix {pi_}
%define api.location.type {pi_location}
%define parse.error verbose
%locations
%expect 0

%lex-param {yyscan_t scanner}
%parse-param {yyscan_t scanner}
%parse-param {pi_calc::name_arr& names}
%parse-param {pi_calc::name_table& pids}
%parse-param {pi_calc::name_table& table}
%parse-param {pi_calc::PiCalculusProcess*& result}

%union {
  std::string* text;
  pi_calc::text_list* texts;
  pi_calc::name_arr* names;
  pi_calc::pref_text* pref_text;
  pi_calc::Action* action;
  pi_calc::guard_text* guard;
  pi_calc::TPiExpr* exp;
  pi_calc::decl_head_value* head;
  pi_calc::TProcDecl* decl;
  pi_calc::proc_decl_table* decls;
}

%token END 0 "$end"
%token TOK_TAU 258 "tau"
%token TOK_NEW 259 "new"
%token TOK_ASSIGN 260 ":="
%token TOK_NEQ 261 "!="
%token <text> TOK_ID 262

%left '|'
%left '+'
%precedence PREFIX

%type <texts> id_nlst id_lst params params_n args_n
%type <names> args hdecl hide
%type <pref_text> ipref opref
%type <action> pref
%type <guard> guard
%type <exp> exp
%type <head> decl_head
%type <decl> decl
%type <decls> decl_lst

%destructor { delete $$; } <text> <texts> <names> <pref_text> <guard> <exp> <decl> <decls>
%destructor { table.pop_context(1); delete $$; } hdecl hide
%destructor { if ($$->kind == ACT_INPUT) table.pop_context(1); delete $$; } pref
%destructor { if (!$$->params.empty()) table.pop_context(1); delete $$; } decl_head

%%

answer
  : decl_lst exp os { finish_parse(scanner, @$, $1, $2, names, result); }
  ;

os
  : %empty
  | ';'
  ;

decl_lst
  : %empty { $$ = new proc_decl_table; }
  | decl_lst decl { add_declaration(scanner, *$1, $2, @2); $$ = $1; }
  ;

decl
  : decl_head TOK_ASSIGN exp ';' {
      if (!$1->params.empty()) table.pop_context(1);
      $$ = new TProcDecl($1->pid, std::move($1->params), $3);
      delete $1;
    }
  ;

decl_head
  : TOK_ID params {
      if (!$2->empty()) table.push_context();
      $$ = new decl_head_value{get_pid(pids, names, *$1), name_arr()};
      std::string dup = declare_new(*$2, NAME_PARAM, $$->params, names, table);
      if (!dup.empty()) pi_calc::pi_error(@2, scanner, dup);
      delete $1;
      delete $2;
    }
  ;

params
  : %empty { $$ = new text_list; }
  | params_n
  ;

params_n
  : '[' id_lst ']' { $$ = $2; }
  | '(' id_lst ')' { $$ = $2; }
  ;

pref
  : TOK_TAU { $$ = new Action(ACT_TAU); }
  | ipref {
      // The channel is resolved outside the scope of the received names.
      NameInfo* channel = get_chan(table, names, $1->channel);
      table.push_context();
      name_arr received;
      std::string dup = declare_new($1->names, NAME_INPUT, received, names, table);
      if (!dup.empty()) pi_calc::pi_error(@1, scanner, dup);
      $$ = new Action(ACT_INPUT, channel, std::move(received));
      delete $1;
    }
  | opref {
      NameInfo* channel = get_chan(table, names, $1->channel);
      $$ = new Action(ACT_OUTPUT, channel, get_chan(table, names, $1->names));
      delete $1;
    }
  ;

ipref
  : TOK_ID '(' id_lst ')' { $$ = new pref_text{std::move(*$1), std::move(*$3)}; delete $1; delete $3; }
  | TOK_ID '?' id_lst { $$ = new pref_text{std::move(*$1), std::move(*$3)}; delete $1; delete $3; }
  ;

opref
  : TOK_ID '<' id_lst '>' { $$ = new pref_text{std::move(*$1), std::move(*$3)}; delete $1; delete $3; }
  | TOK_ID '!' id_lst { $$ = new pref_text{std::move(*$1), std::move(*$3)}; delete $1; delete $3; }
  ;

hide
  : hdecl '.' { $$ = $1; }
  | hdecl ':' { $$ = $1; }
  | '(' hdecl ')' { $$ = $2; }
  ;

hdecl
  : TOK_NEW id_nlst {
      table.push_context();
      $$ = new name_arr;
      std::string dup = declare_new(*$2, NAME_RESTRICTED, *$$, names, table);
      if (!dup.empty()) pi_calc::pi_error(@2, scanner, dup);
      delete $2;
    }
  ;

args
  : %empty { $$ = new name_arr; }
  | args_n { $$ = new name_arr(get_chan(table, names, *$1)); delete $1; }
  ;

args_n
  : '[' id_lst ']' { $$ = $2; }
  | '(' id_lst ')' { $$ = $2; }
  ;

guard
  : '[' TOK_ID '=' TOK_ID ']' {
      $$ = new guard_text{std::move(*$2), std::move(*$4), EXPR_MATCH};
      delete $2;
      delete $4;
    }
  | '[' TOK_ID TOK_NEQ TOK_ID ']' {
      $$ = new guard_text{std::move(*$2), std::move(*$4), EXPR_MISMATCH};
      delete $2;
      delete $4;
    }
  ;

exp
  : '0' { $$ = TPiExpr::make_nil(); }
  | TOK_ID args {
      $$ = TPiExpr::make_call(get_pid(pids, names, *$1), std::move(*$2));
      delete $1;
      delete $2;
    }
  | hide exp %prec PREFIX {
      table.pop_context(1);
      $$ = TPiExpr::make_restriction(std::move(*$1), $2);
      delete $1;
    }
  | pref '.' exp %prec PREFIX {
      if ($1->kind == ACT_INPUT) table.pop_context(1);
      $$ = TPiExpr::make_prefix($1, $3);
    }
  | guard '.' exp %prec PREFIX {
      // Resolved around the guard, after its body. The names are kept here: flatten may turn
      // the node into nil.
      NameInfo* left = get_chan(table, names, $1->left);
      NameInfo* right = get_chan(table, names, $1->right);
      $$ = TPiExpr::make_guard($1->kind, left, right, $3);
      $$->flatten();
      if (left == right || (left->is_fixed() && right->is_fixed())) yywarning(@1, "trivial guard");
      delete $1;
    }
  | exp '+' exp { $$ = TPiExpr::make_composition(EXPR_CHOICE, $1, $3); $$->flatten(); }
  | exp '|' exp { $$ = TPiExpr::make_composition(EXPR_PARALLEL, $1, $3); $$->flatten(); }
  | '(' exp ')' { $$ = $2; }
  ;

id_lst
  : %empty { $$ = new text_list; }
  | id_nlst
  ;

id_nlst
  : TOK_ID { $$ = new text_list; $$->push_back(std::move(*$1)); delete $1; }
  | id_nlst ',' TOK_ID { $$ = $1; $$->push_back(std::move(*$3)); delete $3; }
  ;

%%

void pi_error(pi_location* loc, yyscan_t scanner, pi_calc::name_arr&, pi_calc::name_table&, pi_calc::name_table&,
              pi_calc::PiCalculusProcess*&, const char* msg) {
  pi_calc::pi_error(*loc, scanner, msg);
}
