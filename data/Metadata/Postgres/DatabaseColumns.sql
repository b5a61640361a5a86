select pg_catalog.current_database() as "DATABASE_NAME", '' as "OWNER", c.relname as "TABLE_NAME",
       a.attname as "COLUMN_NAME", a.attnum as "ORDINAL_POSITION",
       case when bt.typelem OPERATOR(pg_catalog.<>) 0 and bt.typlen OPERATOR(pg_catalog.=) -1 then 'ARRAY'
            when bt.typnamespace OPERATOR(pg_catalog.=) 'pg_catalog'::pg_catalog.regnamespace
                 and bt.typtype OPERATOR(pg_catalog.<>) 'c'
              then pg_catalog.format_type(bt.oid, null)
            else 'USER-DEFINED' end as "DATA_TYPE",
       coalesce(information_schema._pg_char_max_length(information_schema._pg_truetypid(a.*, t.*),
                                                       information_schema._pg_truetypmod(a.*, t.*)),
                case when bt.oid OPERATOR(pg_catalog.=) any (array['pg_catalog.varchar'::pg_catalog.regtype,
                                                                   'pg_catalog.bpchar'::pg_catalog.regtype])
                     then -1 else 0 end)
         as "CHARACTER_MAXIMUM_LENGTH"
from pg_catalog.pg_class c
join pg_catalog.pg_attribute a on a.attrelid OPERATOR(pg_catalog.=) c.oid
join pg_catalog.pg_type t on t.oid OPERATOR(pg_catalog.=) a.atttypid
join pg_catalog.pg_type bt
  on bt.oid OPERATOR(pg_catalog.=) case when t.typtype OPERATOR(pg_catalog.=) 'd' then t.typbasetype else t.oid end
where c.relnamespace OPERATOR(pg_catalog.=)
        (select n.oid from pg_catalog.pg_namespace n
         where n.nspname OPERATOR(pg_catalog.=) pg_catalog.current_schema())
  and c.relkind OPERATOR(pg_catalog.=) any (array['r', 'p', 'v']::pg_catalog."char"[])
  and pg_catalog.current_database() OPERATOR(pg_catalog.=) '{{__DB_NAME__}}'
  and pg_catalog.octet_length(c.relname) OPERATOR(pg_catalog.<=) 128
  and pg_catalog.ascii(c.relname) OPERATOR(pg_catalog.>) 32
  and pg_catalog.ascii(pg_catalog.right(c.relname, 1)) OPERATOR(pg_catalog.>) 32
  and a.attnum OPERATOR(pg_catalog.>) 0
  and not a.attisdropped
order by c.oid, a.attnum
