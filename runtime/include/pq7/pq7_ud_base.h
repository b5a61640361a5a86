// CPq7UDBase: a small abstract base for hand-written classes of the native
// libraries, with an error code and an error text.
#pragma once

#include <cstdint>

#include "pq7/pq7_runtime.h"

class PQ7_API CPq7UDBase {
 public:
  CPq7UDBase();
  CPq7UDBase(const CPq7UDBase& other);
  CPq7UDBase& operator=(const CPq7UDBase& other);
  ~CPq7UDBase();

  // Slots 0 and 1: defined by the derived class.
  virtual int32_t Execute(void* data) = 0;
  virtual int32_t Release(void* data) = 0;
  // Slot 2: copies m_ErrorText into buffer, cut to length with its NUL.
  virtual void GetError(char* buffer, int32_t length);

 protected:
  int32_t m_ErrorCode;
  char m_ErrorText[256];
};
