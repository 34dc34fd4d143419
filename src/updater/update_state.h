#pragma once
// Shared by the update download (worker thread) and desktop_update_cancel (main thread).

#include <atomic>
#include <memory>

namespace wexachat {

struct UpdateState {
  // Each flag lives in its own shared cell so a running download keeps its own reference.
  std::shared_ptr<std::atomic<bool>> cancel = std::make_shared<std::atomic<bool>>(false);
  std::shared_ptr<std::atomic<bool>> busy = std::make_shared<std::atomic<bool>>(false);
};

}  // namespace wexachat
