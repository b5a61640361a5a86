/*
 * Keeps an error code and a fixed-size text as state that copies carry along, and hands the text
 * out through a caller's buffer.
 */
#include "pq7/pq7_ud_base.h"

#include <cstring>

#include "runtime_internal.h"

CPq7UDBase::CPq7UDBase() : m_ErrorCode(0), m_ErrorText{} {}

CPq7UDBase::CPq7UDBase(const CPq7UDBase& other) : m_ErrorCode(other.m_ErrorCode) {
  // Copies the whole array, including bytes after the terminator.
  std::memcpy(m_ErrorText, other.m_ErrorText, sizeof m_ErrorText);
}

CPq7UDBase& CPq7UDBase::operator=(const CPq7UDBase& other) {
  m_ErrorCode = other.m_ErrorCode;
  std::memcpy(m_ErrorText, other.m_ErrorText, sizeof m_ErrorText);
  return *this;
}

CPq7UDBase::~CPq7UDBase() = default;

void CPq7UDBase::GetError(char* buffer, int32_t length) {
  quillmar::runtime::copyError(buffer, length,
                               quillmar::runtime::boundedText(m_ErrorText, sizeof m_ErrorText));
}
