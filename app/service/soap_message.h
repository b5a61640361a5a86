// The SOAP 1.1 RPC/encoded messages of the service's port type: the request
// envelope the client writes and the reader of reply envelopes.
//
// The reader takes replies as SOAP toolkits write them: any namespace
// prefixes, elements in the operation's namespace or in none, a response
// element and a result element of any name, xsi:type present or not, arrays
// with items of any element name, SOAP-ENC:arrayType with or without a size,
// SOAP-ENC:offset and SOAP-ENC:position, multi-reference values (href="#id"
// pointing at an element with that id anywhere in the document), nil values
// (xsi:nil), unknown elements (ignored) and faults.
//
// A reply is read within limits (ReadLimits): an array holds at most the
// items asked for, and the values read from the reply, references followed,
// expand to a bounded size, so that one record referenced many times cannot
// multiply itself.
#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "service/http_options.h"
#include "service/kestrin_records.h"

namespace quillmar::service::soap {

// The limits of reading one reply (see http_options.h).
struct ReadLimits {
  // Items an array may hold; a reply with more is refused.
  std::size_t maxItems = std::numeric_limits<std::size_t>::max();
  // Bytes the values read from the reply may come to: the bytes of every
  // text read plus kExpandedValueCost for every value, each time a reference
  // leads to it again. A reply without references stays within its own size.
  std::size_t maxExpandedBytes = kDefaultReplyLimit;
};

// One parameter of a request, by its program name ("session_token"); records
// are referred to, not copied, and must outlive the Request.
struct Parameter {
  std::string name;
  std::variant<std::string, int, const accounts_t*, const session_t*, const project_t*> value;
};

// The request envelope of an operation with its parameters in order. Throws
// ConversionFailure when a text holds a character XML 1.0 cannot carry.
std::string BuildRequest(std::string_view operation, const std::vector<Parameter>& parameters);

// Throws ServiceFault when the text is a SOAP envelope whose body holds a
// fault; does nothing otherwise (also when it is no XML at all).
void ThrowIfFault(std::string_view reply);

// The result of a reply envelope as T: std::string, int, or one of the
// ArrayOf... lists. Throws ServiceFault for a fault, ConversionFailure when
// the reply cannot be read into T (not XML, no envelope or body, a missing or
// malformed number, an array with gaps, duplicates or more than one
// dimension, an array item that is nil, a reference without its target, an
// array of more items than limits.maxItems, values that expand past
// limits.maxExpandedBytes). A missing or nil result reads as the empty text
// or the empty list.
template <class T>
T ReadResult(std::string_view reply, const ReadLimits& limits = {});

template <>
std::string ReadResult<std::string>(std::string_view reply, const ReadLimits& limits);
template <>
int ReadResult<int>(std::string_view reply, const ReadLimits& limits);
// The lists: one definition for all of them, instantiated in soap_message.cpp.
extern template ArrayOfaccounts_t ReadResult<ArrayOfaccounts_t>(std::string_view, const ReadLimits&);
extern template ArrayOfsession_t ReadResult<ArrayOfsession_t>(std::string_view, const ReadLimits&);
extern template ArrayOfproject_t ReadResult<ArrayOfproject_t>(std::string_view, const ReadLimits&);
extern template ArrayOfuserproject_t ReadResult<ArrayOfuserproject_t>(std::string_view, const ReadLimits&);

// True when every byte sequence is valid UTF-8 of characters XML 1.0 allows.
bool IsXmlText(std::string_view text) noexcept;

}  // namespace quillmar::service::soap
