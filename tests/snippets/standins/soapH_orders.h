// The client declarations of the table Orders of snippet_orders.Xml, after
// soapH_head.h.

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
