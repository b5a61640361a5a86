select db_name() as DATABASE_NAME, user_name(o.uid) as OWNER, o.name as TABLE_NAME, c.name as COLUMN_NAME,
       c.colid as ORDINAL_POSITION, t.name as DATA_TYPE,
       case when t.name in ('char', 'varchar', 'nchar', 'nvarchar', 'unichar', 'univarchar', 'binary', 'varbinary')
            then c.length else 0 end as CHARACTER_MAXIMUM_LENGTH
from syscolumns c
join sysobjects o on o.id = c.id
join systypes t on t.usertype = c.usertype
where o.type in ('U', 'V')
  and db_name() = '{{__DB_NAME__}}'
  and o.name = '{{__TABLE_NAME__}}'
order by c.colid
