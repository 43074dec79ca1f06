#include "driver/shared_nets.h"

#include <mutex>
#include <unordered_map>
#include <vector>

#include "net/pro_net.h"

namespace {

struct shared_net {
  unsigned holders = 0;  // objects handed out over the net
  bool client = false;   // handed out to the client and not yet released
};

// Handles may be released from any thread the client runs; one lock keeps the books.
struct shared_nets {
  std::mutex lock;
  std::unordered_map<abstract_object*, shared_net> nets;
  std::unordered_map<abstract_object*, abstract_object*> net_of_holder;

  // Called with the lock held: true when nobody holds the net any longer, which is then
  // forgotten and left to the caller to delete.
  bool let_go(abstract_object* net) {
    auto it = nets.find(net);
    if (it->second.holders || it->second.client) return false;
    nets.erase(it);
    return true;
  }
};

shared_nets& books() {
  static shared_nets b;
  return b;
}

abstract_object* as_object(pro_net* net) { return net; }

}  // namespace

void share_new_net(abstract_object* holder, pro_net* net) {
  shared_nets& b = books();
  std::lock_guard<std::mutex> g(b.lock);
  b.nets[as_object(net)].holders = 1;
  b.net_of_holder[holder] = as_object(net);
}

void hold_net(abstract_object* holder, pro_net* net) {
  if (!net) return;
  shared_nets& b = books();
  std::lock_guard<std::mutex> g(b.lock);
  auto it = b.nets.find(as_object(net));
  if (it == b.nets.end() || !b.net_of_holder.emplace(holder, as_object(net)).second) return;
  ++it->second.holders;
}

void* hand_out_net(pro_net* net) {
  if (!net) return nullptr;
  shared_nets& b = books();
  std::lock_guard<std::mutex> g(b.lock);
  auto it = b.nets.find(as_object(net));
  if (it != b.nets.end()) it->second.client = true;
  return as_object(net);
}

void release_handle(abstract_object* object) {
  if (!object) return;
  abstract_object* gone = nullptr;  // the net to delete after the object
  {
    shared_nets& b = books();
    std::lock_guard<std::mutex> g(b.lock);
    if (auto net = b.nets.find(object); net != b.nets.end()) {
      net->second.client = false;
      if (!b.let_go(object)) return;
    } else if (auto held = b.net_of_holder.find(object); held != b.net_of_holder.end()) {
      abstract_object* net = held->second;
      b.net_of_holder.erase(held);
      --b.nets[net].holders;
      if (b.let_go(net)) gone = net;
    }
  }
  // A holder goes before its net: its nodes are labelled by the net's nodes.
  delete object;
  delete gone;
}

void release_client_nets() {
  std::vector<abstract_object*> gone;
  {
    shared_nets& b = books();
    std::lock_guard<std::mutex> g(b.lock);
    for (auto it = b.nets.begin(); it != b.nets.end();) {
      it->second.client = false;
      if (it->second.holders) {
        ++it;
        continue;
      }
      gone.push_back(it->first);
      it = b.nets.erase(it);
    }
  }
  for (abstract_object* net : gone) delete net;
}

size_t shared_nets_alive() {
  shared_nets& b = books();
  std::lock_guard<std::mutex> g(b.lock);
  return b.nets.size();
}
