// CPq7Blobs, pq7_read_blob and pq7_write_blob.
#include "pq7/pq7_blobs.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>

#include "quillmar/c_guard.h"
#include "runtime_internal.h"

namespace {

// The blob file cannot be opened or read whole.
struct FileError {};

constexpr std::size_t kFilePiece = 32768;

}  // namespace

CPq7Blobs::CPq7Blobs(const char* tableName) : CPq7Blobs(nullptr, tableName) {}

CPq7Blobs::CPq7Blobs(const pq7_connection_t* connection, const char* tableName)
    : m_ErrorCode(0), m_ErrorText{}, m_TableName{}, m_Connected(0) {
  quillmar::runtime::copyText(m_TableName, sizeof m_TableName, tableName ? tableName : "");
  m_ConnectionParam = connection ? *connection : quillmar::runtime::libraryBlock().connection;
  Connect();
}

// The command is destroyed before the connection (reverse declaration order);
// no explicit disconnect.
CPq7Blobs::~CPq7Blobs() = default;

// The client connection runs with autocommit on: a read ends with its
// statement, and WriteBlob's update is committed (its explicit commit finds
// nothing left to do).
int32_t CPq7Blobs::Connect() {
  return quillmar::runtime::connectObject(
      {m_ConnectionParam, m_Connection, m_Command, m_ErrorCode, m_ErrorText, m_Connected},
      {.commandText = nullptr, .autoCommit = true, .logPlace = nullptr});
}

int32_t CPq7Blobs::ReadBlob(const char* column, const char* condition, const char* path) {
  SAString bytes;
  try {
    const std::string statement = std::string("SELECT ") + (column ? column : "") + " FROM " + m_TableName +
                                  " where " + (condition ? condition : "");
    m_Command.setCommandText(SAString(statement));
    m_Command.Execute();
    const bool found = m_Command.FetchNext();
    if (found) bytes = m_Command.Field(SAString(column ? column : "")).asBLob();
    quillmar::runtime::endStatement(m_Command);
    if (!found) return 0;  // no row: the file stays as it was
  } catch (const SAException& error) {
    quillmar::runtime::endStatement(m_Command);
    quillmar::runtime::storeText(m_ErrorText, error);
    return -1;
  }
  if (!path) return -2;
  const int file = ::open(path, O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (file < 0) return -2;
  const char* data = bytes.c_str();
  std::size_t left = bytes.GetLength();
  bool written = true;
  while (left > 0) {
    const ssize_t done = ::write(file, data, left);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) {
      written = false;
      break;
    }
    data += done;
    left -= static_cast<std::size_t>(done);
  }
  if (::close(file) != 0) written = false;
  return written ? 0 : -3;
}

SAString CPq7Blobs::ReadBlobFile(const char* path) {
  if (!path) throw FileError{};
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path, "rb"), &std::fclose);
  if (!file) throw FileError{};
  SAString bytes;
  char piece[kFilePiece];
  for (;;) {
    const std::size_t got = std::fread(piece, 1, sizeof piece, file.get());
    if (got > 0) bytes += SAString(piece, got);
    if (got < sizeof piece) break;
  }
  // A read error part way leaves a partial file in memory: never store it.
  if (std::ferror(file.get())) throw FileError{};
  return bytes;
}

int32_t CPq7Blobs::WriteBlob(const char* column, const char* condition, const char* path) {
  try {
    const std::string statement = std::string("UPDATE ") + m_TableName + " SET " + (column ? column : "") +
                                  " = :pq7blob " + " where " + (condition ? condition : "");
    m_Command.setCommandText(SAString(statement));
    SAString bytes;
    try {
      bytes = ReadBlobFile(path);
    } catch (const FileError&) {
      return -2;
    }
    m_Command.Param(SAString("pq7blob")).setAsBLob(bytes);
    m_Command.Execute();
    m_Connection.Commit();
    return 0;
  } catch (const SAException& error) {
    try {
      m_Connection.Rollback();
    } catch (...) {
      // The update has failed already.
    }
    quillmar::runtime::storeText(m_ErrorText, error);
    return -1;
  }
}

int32_t CPq7Blobs::SetConnection(const pq7_connection_t* connection) {
  if (connection) m_ConnectionParam = *connection;
  return Connect();
}

void CPq7Blobs::GetError(char* buffer, int32_t length) {
  quillmar::runtime::copyError(buffer, length, m_ErrorText);
}

int32_t CPq7Blobs::IsConnected() { return m_Connected; }

namespace {

// Makes the blob object for the table on the default connection, runs the
// method on it and destroys it; -1 when anything throws.
template <class Method>
int32_t withBlobObject(const char* table, Method method) noexcept {
  return quillmar::guarded([&] {
    CPq7Blobs blobs(table);
    return method(blobs);
  });
}

}  // namespace

extern "C" {

PQ7_API int32_t pq7_read_blob(const char* table, const char* column, const char* condition,
                              const char* path) noexcept {
  return withBlobObject(table, [&](CPq7Blobs& blobs) { return blobs.ReadBlob(column, condition, path); });
}

PQ7_API int32_t pq7_write_blob(const char* table, const char* column, const char* condition,
                               const char* path) noexcept {
  return withBlobObject(table, [&](CPq7Blobs& blobs) { return blobs.WriteBlob(column, condition, path); });
}

}  // extern "C"
