
struct {{__WS_STRUCT_NAME:ID_C__}} {
  int i_id;
  char* sz_name;
  int i_qty;
  int i_f;
};

class {{__WS_ARRAY_CLASSNAME:ID_C__}} {
 public:
  {{__WS_STRUCT_NAME:ID_C__}}* __ptr;
  int __size;
};

int soap_call_{{__WS_NAMESPACE:ID_C__}}__Get{{__NAKED_CLASS_NAME:ID_C__}}RecordSet(struct soap* soap, const char* endpoint, const char* action, char* where_phrase, {{__WS_ARRAY_CLASSNAME:ID_C__}}& result);
int soap_call_{{__WS_NAMESPACE:ID_C__}}__Delete{{__NAKED_CLASS_NAME:ID_C__}}Records(struct soap* soap, const char* endpoint, const char* action, char* where_phrase, int& result);
int soap_call_{{__WS_NAMESPACE:ID_C__}}__Create{{__NAKED_CLASS_NAME:ID_C__}}Record(struct soap* soap, const char* endpoint, const char* action, {{__WS_STRUCT_NAME:ID_C__}}* record, int& result);
int soap_call_{{__WS_NAMESPACE:ID_C__}}__Update{{__NAKED_CLASS_NAME:ID_C__}}Record(struct soap* soap, const char* endpoint, const char* action, {{__WS_STRUCT_NAME:ID_C__}}* record, char* where_phrase, int& result);
