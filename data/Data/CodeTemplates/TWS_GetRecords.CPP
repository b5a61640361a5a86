// Web service client (gSOAP): reads the records of the table that a WHERE
// phrase selects from the service and prints one line per record. Build it
// with the client code that soapcpp2 generated from the service's WSDL
// (soapC.cpp, soapClient.cpp, stdsoap2.cpp and the namespace table).
#include <stdio.h>

#include "soapH.h"

// A date of the service as text (year-month-day hour:minute:second), or NULL.
static const char* DateToString(const {{__WS_NAMESPACE:ID_C__}}__date_t& d)
{
  static char text[32];
  if (d.valid != 1) return "NULL";
  snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", d.date_time.tm_year, d.date_time.tm_mon,
           d.date_time.tm_mday, d.date_time.tm_hour, d.date_time.tm_min, d.date_time.tm_sec);
  return text;
}

// Answers the number of records printed, or -1 with the fault on stderr.
int Get{{__NAKED_CLASS_NAME:ID_C__}}Records(const char* endpoint, const char* where_phrase)
{
  struct soap soap;
  soap_init(&soap);
  {{__WS_ARRAY_CLASSNAME:ID_C__}} result;
  int count = -1;
  if (soap_call_{{__WS_NAMESPACE:ID_C__}}__Get{{__NAKED_CLASS_NAME:ID_C__}}RecordSet(&soap, endpoint, NULL, (char*)where_phrase, result) == SOAP_OK)
  {
    {{__WS_STRUCT_NAME:ID_C__}}* p = result.__ptr;
    count = result.__size;
    for (int i = 0; i < count; i++)
    {
{{__CPP_MEMBERS__}}
    }
  }
  else
  {
    soap_print_fault(&soap, stderr);
  }
  soap_destroy(&soap);
  soap_end(&soap);
  soap_done(&soap);
  return count;
}
