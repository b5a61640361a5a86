/*
 * Packs uploaded project documents into zip archives on one background thread, each after a delay.
 * schedule queues a job with its due time and wakes run, which takes the top job once it is due
 * and hands it to build. build reads the document, writes the archive and marks the project in the
 * store. m_mutex guards the queue, the order counter and the stop flag, and is released while a
 * build runs.
 */
#include "localservice/project_builder.h"

#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <exception>

#include "localservice/file_names.h"
#include "localservice/stored_files.h"
#include "localservice/wire_text.h"
#include "localservice/zip_archive.h"

namespace quillmar::localservice {

ProjectBuilder::ProjectBuilder(ServiceStore& store, ProjectBuilderOptions options)
    : m_store(store), m_options(std::move(options)) {
  for (ServiceStore::ProjectKey& project : m_store.unbuiltProjects(kMaxProjectsAtStart))
    schedule(std::move(project));
  m_thread = std::thread([this] { run(); });
}

ProjectBuilder::~ProjectBuilder() {
  {
    std::lock_guard lock(m_mutex);
    // Set under the mutex so that run cannot miss it between its check and its wait. A build in
    // progress is finished first; jobs still queued are dropped.
    m_stopping = true;
  }
  m_wake.notify_all();
  if (m_thread.joinable()) m_thread.join();
}

void ProjectBuilder::schedule(ServiceStore::ProjectKey project) {
  {
    std::lock_guard lock(m_mutex);
    m_jobs.push(Job{std::chrono::steady_clock::now() + m_options.delay, m_nextOrder++, std::move(project)});
  }
  m_wake.notify_all();
}

std::optional<std::string> ProjectBuilder::build(const ServiceStore::ProjectKey& project) {
  const std::string stem = project.databaseName + project.sessionId;
  const std::string documentName = stem + ".Xml";
  const std::string archiveName = stem + ".zip";
  if (!isPlainFileName(documentName) || !isPlainFileName(archiveName))
    return std::string("its database name and session id make no plain file name");
  std::string document;
  if (!readStoredFile(m_options.uploadFolder, documentName, kMaxDocumentBytes, document))
    return "no document " + documentName + " was uploaded";
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  if (!storeFile(m_options.downloadFolder, archiveName, storedZipArchive(documentName, document, local)))
    return "the archive " + archiveName + " could not be written";
  // Marking comes after the archive is stored, so a project is not marked built without one. If
  // nothing was marked, the new archive is removed again.
  if (m_store.markProjectBuilt(project) <= 0) {
    ::unlink((m_options.downloadFolder / archiveName).c_str());
    return std::string("the project was deleted before it was built");
  }
  return std::nullopt;
}

void ProjectBuilder::log(const std::string& line) const {
  const std::string safe = logSafeText(line);
  if (m_options.log) {
    m_options.log(safe);
    return;
  }
  std::fprintf(stderr, "kestrin-local: %s\n", safe.c_str());
}

void ProjectBuilder::run() {
  std::unique_lock lock(m_mutex);
  while (!m_stopping) {
    if (m_jobs.empty()) {
      m_wake.wait(lock);
      continue;
    }
    const auto due = m_jobs.top().due;
    if (std::chrono::steady_clock::now() < due) {
      // A new job or a stop also ends this wait, so the loop checks everything afresh.
      m_wake.wait_until(lock, due);
      continue;
    }
    const Job job = m_jobs.top();
    m_jobs.pop();
    lock.unlock();
    std::optional<std::string> problem;
    // An exception that left the thread's function would end the whole process.
    try {
      problem = build(job.project);
    } catch (const std::exception& error) {
      problem = error.what();
    } catch (...) {
      problem = "an unknown failure";
    }
    if (problem)
      log("the project " + job.project.databaseName + job.project.sessionId + " of user " +
          std::to_string(job.project.uid) + " was not built: " + *problem);
    lock.lock();
  }
}

}  // namespace quillmar::localservice
