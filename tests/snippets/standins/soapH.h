// Stand-in of the client declarations that soapcpp2 writes for the sample
// service, for the table Orders of the fixture document: enough to compile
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

// The service's record of Orders: text members are pointers.
struct orders_t {
  int i_OrderID;
  char* sz_CustomerName;
  ns1__date_t d_OrderDate;
  float f_Freight;
  bool b_Shipped;
  char* sz_Ship_City;
};

class COrdersArray {
 public:
  orders_t* __ptr;
  int __size;
};

int soap_call_ns1__GetOrdersRecordSet(struct soap* soap, const char* endpoint, const char* action,
                                      char* where_phrase, COrdersArray& result);
int soap_call_ns1__DeleteOrdersRecords(struct soap* soap, const char* endpoint, const char* action,
                                       char* where_phrase, int& result);
int soap_call_ns1__CreateOrdersRecord(struct soap* soap, const char* endpoint, const char* action,
                                      orders_t* record, int& result);
int soap_call_ns1__UpdateOrdersRecord(struct soap* soap, const char* endpoint, const char* action,
                                      orders_t* record, char* where_phrase, int& result);
