#include "batch/account_pipeline.h"

#include <sched.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "batch/book_reports.h"

namespace quorvex::batch {

namespace {

// Accounts handed to a worker at once: enough that handing over costs
// little, few enough that the output follows the walk closely.
constexpr std::size_t kBatch = 64;

struct Batch {
  std::vector<AccountRecord> records;
  int firstPlace = 0;
  std::vector<MadeAccount> made;
  std::exception_ptr error;  // what escaped `make`, if anything did
  bool ready = false;
};

// The workers and what they share: the batches waiting, and each batch's
// readiness, under one lock.
class Workers {
 public:
  Workers(int count, const std::function<MadeAccount(const AccountRecord&, int)>& make)
      : make_(make) {
    for (int i = 0; i < count; ++i) threads_.emplace_back([this] { work(); });
  }
  ~Workers() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
  }
  Workers(const Workers&) = delete;
  Workers& operator=(const Workers&) = delete;

  void submit(Batch& batch) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      todo_.push_back(&batch);
    }
    wake_.notify_one();
  }
  bool ready(const Batch& batch) {
    std::lock_guard<std::mutex> lock(mutex_);
    return batch.ready;
  }
  void await(const Batch& batch) {
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [&] { return batch.ready; });
  }

 private:
  void work() {
    for (;;) {
      Batch* batch = nullptr;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        wake_.wait(lock, [&] { return stop_ || !todo_.empty(); });
        if (stop_) return;
        batch = todo_.front();
        todo_.pop_front();
      }
      try {
        batch->made.reserve(batch->records.size());
        for (std::size_t i = 0; i < batch->records.size(); ++i)
          batch->made.push_back(make_(batch->records[i], batch->firstPlace + static_cast<int>(i)));
      } catch (...) {
        batch->error = std::current_exception();
      }
      {
        std::lock_guard<std::mutex> lock(mutex_);
        batch->ready = true;
      }
      done_.notify_all();
    }
  }

  const std::function<MadeAccount(const AccountRecord&, int)>& make_;
  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable wake_, done_;
  std::deque<Batch*> todo_;
  bool stop_ = false;
};

}  // namespace

int PipelineWorkers() {
  cpu_set_t set;
  CPU_ZERO(&set);
  const int processors = sched_getaffinity(0, sizeof set, &set) == 0
                             ? CPU_COUNT(&set)
                             : static_cast<int>(std::thread::hardware_concurrency());
  return std::clamp(processors - 1, 0, 4);
}

void MakeAccountsInOrder(store::RecordTable& table, std::string_view prefix,
                         const std::function<MadeAccount(const AccountRecord&, int)>& make,
                         const std::function<void(MadeAccount&&)>& take) {
  const int workerCount = PipelineWorkers();
  if (workerCount == 0) {
    ForEachAccount(table, prefix,
                   [&](const AccountRecord& record, int place) { take(make(record, place)); });
    return;
  }
  // Batches in the walk's order, from the oldest handed out to the one
  // being filled. Declared before the workers: they go after them.
  std::deque<std::unique_ptr<Batch>> inFlight;
  Workers workers(workerCount, make);
  const std::size_t most = 4 * static_cast<std::size_t>(workerCount);
  // Set while `take` or a worker's failure is what throws: that ends it all
  // at once, where the walk's own error first lets the accounts before it out.
  bool ending = false;
  // Takes the finished batches at the front; with `wait`, all of them.
  auto takeDone = [&](bool wait) {
    while (!inFlight.empty()) {
      Batch& front = *inFlight.front();
      if (wait)
        workers.await(front);
      else if (!workers.ready(front))
        return;
      ending = true;
      if (front.error) std::rethrow_exception(front.error);
      for (MadeAccount& m : front.made) take(std::move(m));
      ending = false;
      inFlight.pop_front();
    }
  };
  std::unique_ptr<Batch> filling;
  auto handOut = [&] {
    workers.submit(*filling);
    inFlight.push_back(std::move(filling));
  };
  try {
    ForEachAccount(table, prefix, [&](const AccountRecord& record, int place) {
      if (!filling) {
        filling = std::make_unique<Batch>();
        filling->records.reserve(kBatch);
        filling->firstPlace = place;
      }
      filling->records.push_back(record);
      if (filling->records.size() < kBatch) return;
      handOut();
      // The output keeps up with the walk, and the batches in flight stay few.
      takeDone(false);
      while (inFlight.size() >= most) {
        workers.await(*inFlight.front());
        takeDone(false);
      }
    });
  } catch (...) {
    if (ending) throw;
    // The accounts the walk gave before it broke off are told first.
    const std::exception_ptr walk = std::current_exception();
    if (filling) handOut();
    takeDone(true);
    std::rethrow_exception(walk);
  }
  if (filling) handOut();
  takeDone(true);
}

}  // namespace quorvex::batch
