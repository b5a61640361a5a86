// Web service client (gSOAP): sends one record of the table to the service,
// which writes it over the records that a WHERE phrase selects.
#include <stdio.h>
#include <string.h>

#include "soapH.h"

// Answers 0, or -1 with the fault on stderr.
int Update{{__NAKED_CLASS_NAME:ID_C__}}Record(const char* endpoint, const char* where_phrase)
{
  struct soap soap;
  soap_init(&soap);
  {{__TOLLERY_MEMBERS__}}
  int result = -1;
  if (soap_call_{{__WS_NAMESPACE:ID_C__}}__Update{{__NAKED_CLASS_NAME:ID_C__}}Record(&soap, endpoint, NULL, sample_record, (char*)where_phrase, result) != SOAP_OK)
  {
    soap_print_fault(&soap, stderr);
    result = -1;
  }
  soap_destroy(&soap);
  soap_end(&soap);
  soap_done(&soap);
  return result;
}
