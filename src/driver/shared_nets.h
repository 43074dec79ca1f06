// The nets that the library interface makes for the objects it hands out (the net a prefix file
// or a ".mp" file is read into) are shared: the objects handed out over such a net hold it (the
// prefix or merged process read with it, the merged processes made from a prefix over it), and
// so does the client from the moment a getter hands the net out until it releases it. The net is
// deleted when the last holder lets it go. Every other handle belongs to whoever the interface
// gave it to, and TESKAL_free_memory deletes it at once.
#pragma once

#include <cstddef>

#include "net/nnl_entity.h"

class pro_net;

// net, made by the library for holder (which refers to it), is shared from now on and holder
// holds it.
void share_new_net(abstract_object* holder, pro_net* net);
// If net, the original net of holder (a prefix or merged process about to be handed out), is
// shared, holder holds it as well.
void hold_net(abstract_object* holder, pro_net* net);
// The net as a handle for the client; a shared net is then held by the client too.
void* hand_out_net(pro_net* net);
// TESKAL_free_memory: a holder is deleted and lets go of its net; the client lets go of a shared
// net; anything else is deleted. A null handle is ignored.
void release_handle(abstract_object* object);
// At TESKAL_done: the shared nets that only the client still holds are deleted.
void release_client_nets();
// The shared nets alive now. The books refer to every one of them, so a leak checker never
// reports one that nobody lets go of: this count is how to see them.
size_t shared_nets_alive();
