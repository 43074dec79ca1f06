// The package's generic lists: a list of untyped items, appended at the end and walked with a
// generator. A list owns its cells, never the items; a generator is the caller's until lsFinish.
#pragma once

typedef void* lsGeneric;
typedef struct ls_list* lsList;
typedef struct ls_item* lsHandle;
typedef struct ls_gen* lsGen;

enum lsStatus { LS_OK = 0, LS_NOMORE = -1, LS_BADPARAM = -2 };

// Pass where no item handle is wanted.
inline constexpr lsHandle* LS_NH = nullptr;

lsList lsCreate();
// Frees the list, calling del (when not null) on every item first.
lsStatus lsDestroy(lsList list, void (*del)(lsGeneric));
lsStatus lsNewEnd(lsList list, lsGeneric data, lsHandle* itemHandle);
int lsLength(lsList list);

// A generator at the first item; lsNext hands out the items in order, then LS_NOMORE.
lsGen lsStart(lsList list);
lsStatus lsNext(lsGen gen, lsGeneric* data, lsHandle* itemHandle);
lsStatus lsFinish(lsGen gen);
