// Web service client (gSOAP): sends one new record of the table to the
// service. The identity column is filled by the server.
#include <stdio.h>
#include <string.h>

#include "soapH.h"

// Answers 0, or -1 with the fault on stderr.
int Insert{{__NAKED_CLASS_NAME:ID_C__}}Record(const char* endpoint)
{
  struct soap soap;
  soap_init(&soap);
  {{__TOLLERY_MEMBERS__}}
  int result = -1;
  if (soap_call_{{__WS_NAMESPACE:ID_C__}}__Create{{__NAKED_CLASS_NAME:ID_C__}}Record(&soap, endpoint, NULL, sample_record, result) != SOAP_OK)
  {
    soap_print_fault(&soap, stderr);
    result = -1;
  }
  soap_destroy(&soap);
  soap_end(&soap);
  soap_done(&soap);
  return result;
}
