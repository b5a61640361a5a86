select db_name() as DATABASE_NAME, user_name(o.uid) as OWNER, o.name as TABLE_NAME, i.name as KEY_NAME,
       index_col(o.name, i.indid, 1) as COLUMN_NAME
from sysindexes i
join sysobjects o on o.id = i.id
where o.type = 'U'
  and i.status & 2048 = 2048
  and db_name() = '{{__DB_NAME__}}'
  and o.name = '{{__TABLE_NAME__}}'
