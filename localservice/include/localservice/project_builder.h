#pragma once

// The stand-in for the online service's build of a submitted project. A
// project added by InsertProjectRecord is built once the build delay has
// passed: its uploaded document, uploads/<database name><session id>.Xml (the
// name the desktop program uploads it under), is put as the one entry of a
// stored zip archive kestrinProjects/<database name><session id>.zip (the
// name of its download address), and the project is marked built (state 1,
// DateProcessed stamped).
//
// The database name and session id come from the client: a project whose
// names do not make one plain file name (file_names.h) is not built, nor one
// whose document was never uploaded; both stay in state 0 and the reason is
// logged. Projects still in state 0 when the builder starts (submitted before
// a restart) are scheduled at start-up.
//
// One thread of its own waits for the next project due; request threads only
// add to its queue.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <queue>
#include <string>
#include <thread>
#include <vector>

#include "localservice/service_store.h"

namespace quillmar::localservice {

// Longest build delay that --build-delay accepts, in seconds (one day).
inline constexpr int kMaxBuildDelaySeconds = 24 * 3600;
// Most projects taken over from an earlier run at start-up.
inline constexpr std::size_t kMaxProjectsAtStart = 100000;
// Largest uploaded document that is built (the upload page takes no more).
inline constexpr std::size_t kMaxDocumentBytes = 64 * 1024 * 1024;

struct ProjectBuilderOptions {
  std::filesystem::path uploadFolder;
  std::filesystem::path downloadFolder;
  std::chrono::seconds delay{5};
  // Where the reasons for projects not built go (one line each); standard
  // error when empty.
  std::function<void(const std::string&)> log;
};

class ProjectBuilder {
 public:
  // Schedules the projects left in state 0 and starts the builder's thread.
  // Throws StoreError when they cannot be read.
  ProjectBuilder(ServiceStore& store, ProjectBuilderOptions options);
  ~ProjectBuilder();
  ProjectBuilder(const ProjectBuilder&) = delete;
  ProjectBuilder& operator=(const ProjectBuilder&) = delete;

  // Builds the project once the delay has passed from now. Never throws
  // past the queue (a full memory aside).
  void schedule(ServiceStore::ProjectKey project);

  // Builds one project now: answers nullopt when it was built, otherwise why
  // not.
  std::optional<std::string> build(const ServiceStore::ProjectKey& project);

 private:
  struct Job {
    std::chrono::steady_clock::time_point due;
    std::uint64_t order = 0;  // first scheduled, first built among equal times
    ServiceStore::ProjectKey project;
    bool operator>(const Job& other) const {
      return due != other.due ? due > other.due : order > other.order;
    }
  };

  void run();
  void log(const std::string& line) const;

  ServiceStore& m_store;
  ProjectBuilderOptions m_options;
  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::priority_queue<Job, std::vector<Job>, std::greater<Job>> m_jobs;
  std::uint64_t m_nextOrder = 0;
  bool m_stopping = false;
  std::thread m_thread;
};

}  // namespace quillmar::localservice
