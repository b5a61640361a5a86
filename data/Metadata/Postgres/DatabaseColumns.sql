select current_database() as "DATABASE_NAME", '' as "OWNER", c.relname as "TABLE_NAME",
       a.attname as "COLUMN_NAME", a.attnum as "ORDINAL_POSITION",
       case when bt.typelem <> 0 and bt.typlen = -1 then 'ARRAY'
            when bt.typnamespace = 'pg_catalog'::regnamespace and bt.typtype <> 'c'
              then pg_catalog.format_type(bt.oid, null)
            else 'USER-DEFINED' end as "DATA_TYPE",
       coalesce(information_schema._pg_char_max_length(information_schema._pg_truetypid(a.*, t.*),
                                                       information_schema._pg_truetypmod(a.*, t.*)),
                case when bt.oid in ('pg_catalog.varchar'::pg_catalog.regtype, 'pg_catalog.bpchar'::pg_catalog.regtype)
                     then -1 else 0 end)
         as "CHARACTER_MAXIMUM_LENGTH"
from pg_catalog.pg_class c
join pg_catalog.pg_attribute a on a.attrelid = c.oid
join pg_catalog.pg_type t on t.oid = a.atttypid
join pg_catalog.pg_type bt on bt.oid = case when t.typtype = 'd' then t.typbasetype else t.oid end
where c.relnamespace = (select n.oid from pg_catalog.pg_namespace n where n.nspname = current_schema())
  and c.relkind in ('r', 'p', 'v')
  and current_database() = '{{__DB_NAME__}}'
  and pg_catalog.octet_length(c.relname) <= 128
  and pg_catalog.ascii(c.relname) > 32
  and pg_catalog.ascii(pg_catalog.right(c.relname, 1)) > 32
  and a.attnum > 0
  and not a.attisdropped
order by c.oid, a.attnum
