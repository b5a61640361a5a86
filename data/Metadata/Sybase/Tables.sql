select name as TABLE_NAME, 'BASE TABLE' as TABLE_TYPE
from sysobjects
where type = 'U'
  and db_name() = '{{__DB_NAME__}}'
order by name
