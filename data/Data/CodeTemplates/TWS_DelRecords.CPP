// Web service client (gSOAP): asks the service to delete the records of the
// table that a WHERE phrase selects.
#include <stdio.h>

#include "soapH.h"

// Answers the number of records deleted, or -1 with the fault on stderr.
int Delete{{__NAKED_CLASS_NAME:ID_C__}}Records(const char* endpoint, const char* where_phrase)
{
  struct soap soap;
  soap_init(&soap);
  int deleted = -1;
  if (soap_call_{{__WS_NAMESPACE:ID_C__}}__Delete{{__NAKED_CLASS_NAME:ID_C__}}Records(&soap, endpoint, NULL, (char*)where_phrase, deleted) != SOAP_OK)
  {
    soap_print_fault(&soap, stderr);
    deleted = -1;
  }
  soap_destroy(&soap);
  soap_end(&soap);
  soap_done(&soap);
  return deleted;
}
