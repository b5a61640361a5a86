// Stand-in of the client declarations that soapcpp2 writes for a service:
// this head, then the tables' part (soapH_orders.h, or one filled
// names/soapH_object.tpl per table of snippet_names.Xml). Enough to compile
// the gSOAP client samples (not to link or run them).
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
