select db_name() as DATABASE_NAME, user_name(uid) as OWNER, name as TABLE_NAME, 'NONE' as CHECK_OPTION,
       'NO' as IS_UPDATABLE
from sysobjects
where type = 'V'
  and name not like 'sys%'
  and db_name() = '{{__DB_NAME__}}'
order by name
