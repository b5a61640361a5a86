// Stand-in of the client declarations that soapcpp2 writes for a service
// of several tables (the document snippet_names.Xml): this head, then one
// filled soapH_object.tpl per table. Enough to compile the gSOAP client
// samples.
#pragma once

#include <stdio.h>
#include <time.h>

#define SOAP_OK 0

struct soap {
  int error;
};
void soap_init(struct soap* soap);
void soap_destroy(struct soap* soap);
void soap_end(struct soap* soap);
void soap_done(struct soap* soap);
void soap_print_fault(struct soap* soap, FILE* stream);

struct ns1__date_t {
  int valid;
  struct tm date_time;
};
