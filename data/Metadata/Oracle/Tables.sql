select TABLE_NAME, 'TABLE' as TABLE_TYPE
from ALL_TABLES
where OWNER = '{{__DB_NAME__}}'
order by TABLE_NAME
