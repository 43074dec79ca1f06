/*
 * Implements the generic list as a singly linked chain with first and last pointers and a length.
 * A generator is a separate cell pointing at the next item to hand out. Appending at the end is
 * constant time.
 */
#include "platform/sis/sis_list.h"

struct ls_item {
  lsGeneric data;
  ls_item* next;
};

struct ls_list {
  ls_item* first = nullptr;
  ls_item* last = nullptr;
  int length = 0;
};

struct ls_gen {
  ls_item* next;
};

lsList lsCreate() { return new ls_list; }

lsStatus lsDestroy(lsList list, void (*del)(lsGeneric)) {
  if (!list) return LS_BADPARAM;
  // Next is saved before the cell is deleted.
  for (ls_item* p = list->first; p;) {
    ls_item* next = p->next;
    // del runs on each item before its cell is freed.
    if (del) del(p->data);
    delete p;
    p = next;
  }
  delete list;
  return LS_OK;
}

lsStatus lsNewEnd(lsList list, lsGeneric data, lsHandle* itemHandle) {
  if (!list) return LS_BADPARAM;
  ls_item* p = new ls_item{data, nullptr};
  (list->last ? list->last->next : list->first) = p;
  list->last = p;
  ++list->length;
  if (itemHandle) *itemHandle = p;
  return LS_OK;
}

int lsLength(lsList list) { return list ? list->length : 0; }

lsGen lsStart(lsList list) { return new ls_gen{list ? list->first : nullptr}; }

lsStatus lsNext(lsGen gen, lsGeneric* data, lsHandle* itemHandle) {
  if (!gen) return LS_BADPARAM;
  if (!gen->next) return LS_NOMORE;
  if (data) *data = gen->next->data;
  if (itemHandle) *itemHandle = gen->next;
  // The generator moves past the item just handed out.
  gen->next = gen->next->next;
  return LS_OK;
}

lsStatus lsFinish(lsGen gen) {
  delete gen;
  return LS_OK;
}
