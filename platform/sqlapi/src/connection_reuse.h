// Reuse of physical connections behind SAConnection.
//
// Opening a connection costs far more than using one (a PostgreSQL login
// with SCRAM-SHA-256 spends about 30 ms computing the password proof on the
// client), and callers such as the schema reader open one SAConnection per
// query. So when an SAConnection lets go of a healthy connection, the
// connection is reset to the state of a new one and parked in a small
// process-wide pool; a later Connect with exactly the same client number,
// connect text, user and password takes it back after one round trip shows
// that it is still alive.
//
// Limits: at most kMaxParkedPerKey connections per key and kMaxParked in
// all (the oldest goes first); a connection parked for longer than
// kMaxParkedAge is closed when the pool is next used. The key, password
// included, is held in memory only. Parked connections are closed when the
// process exits. QUILLMAR_CONNECTION_REUSE=0 turns reuse off (to tell a
// fault of reuse from one of the server). The pool is guarded by a mutex;
// round trips to the server are made outside it.
//
// Each shared library that links this layer has a pool of its own. On
// PostgreSQL a parked session counts as a user of its database, which DROP,
// ALTER and CREATE DATABASE refuse; the PostgreSQL backend therefore marks
// parked sessions by their application name and, before such a statement,
// ends those of the current user on the database concerned (in every pool).
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

#include "backend.h"

namespace quillmar::sqlapi {

constexpr std::size_t kMaxParkedPerKey = 4;
constexpr std::size_t kMaxParked = 16;
constexpr std::chrono::seconds kMaxParkedAge{60};

// What a parked connection must match, compared exactly.
struct ConnectionKey {
  SAClient_t client = SA_Client_NotSpecified;
  std::string connectText;
  std::string user;
  std::string password;

  friend bool operator==(const ConnectionKey&, const ConnectionKey&) = default;
};

// False when QUILLMAR_CONNECTION_REUSE is "0"; read on every call.
bool connectionReuseEnabled();

// A parked connection for the key that answered isAlive(), or null. Dead
// ones met on the way are closed.
std::unique_ptr<ConnectionBackend> takeParkedConnection(const ConnectionKey& key);

// Resets the connection and parks it under the key; a connection that is not
// reusable, not connected or fails its reset is closed instead.
void parkConnection(ConnectionKey key, std::unique_ptr<ConnectionBackend> backend) noexcept;

// Closes every parked connection; answers how many there were.
std::size_t closeParkedConnections() noexcept;

}  // namespace quillmar::sqlapi
