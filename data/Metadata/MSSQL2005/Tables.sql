select t.name as TABLE_NAME, 'BASE TABLE' as TABLE_TYPE
from sys.tables t
where t.is_ms_shipped = 0
  and db_name() = '{{__DB_NAME__}}'
order by t.name
