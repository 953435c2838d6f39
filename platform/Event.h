#pragma once
#include <functional>
#include <vector>

namespace platform {

// A multicast channel: every handler runs inside the raising call, in subscription order.
template <typename... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;
  using Token = size_t;

  Token Subscribe(Handler h) {
    handlers_.push_back({++lastToken_, std::move(h)});
    return lastToken_;
  }
  void Unsubscribe(Token t) {
    std::erase_if(handlers_, [t](const Entry& e) { return e.token == t; });
  }
  void operator()(Args... args) const {
    // A copy, so a handler may subscribe or unsubscribe while the event runs.
    const auto snapshot = handlers_;
    for (const auto& e : snapshot) e.handler(args...);
  }
  bool Empty() const { return handlers_.empty(); }

 private:
  struct Entry {
    Token token;
    Handler handler;
  };
  std::vector<Entry> handlers_;
  Token lastToken_ = 0;
};

}  // namespace platform
