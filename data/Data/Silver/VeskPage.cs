using System;
using System.Collections.Generic;
using System.Linq;
using System.Windows;
using System.Windows.Controls;
using System.Windows.Data;
using {{__SILVER_NAMESPACE__}}.{{__SILVER_SERVICE_NAME__}};

namespace {{__SILVER_NAMESPACE__}}
{
	// What one grid of the page shows: its query, its columns, its paging and
	// its filter. The query of a detail table holds the where clause of the
	// master row's key; the row count gets that clause and the filter box's
	// condition as VeskFilter.
	public class VeskTableParams
	{
		public string VeskSql;
		public string[] VeskCaptions;
		public string[] VeskFieldNames;
		public string[] VeskFormats;
		public int[] VeskWidths;
		public int VeskPageSize;
		public string VeskSortColumn;
		public string VeskFilter;
		public string VeskCondition = "";
		public int VeskTotalCount;

		public VeskTableParams(string sql, string[] captions, string[] fieldNames, string[] formats,
			int[] widths, int pageSize, string sortColumn, string filter)
		{
			VeskSql = sql;
			VeskCaptions = captions;
			VeskFieldNames = fieldNames;
			VeskFormats = formats;
			VeskWidths = widths;
			VeskPageSize = pageSize > 0 ? pageSize : 20;
			VeskSortColumn = sortColumn;
			VeskFilter = filter;
		}
	}

	// The page: one data grid per table, each with a filter box, a page
	// selector and navigation buttons, filled page by page through the
	// {{__SILVER_SERVICE_NAME__}} web service.
	public partial class VeskPage : UserControl
	{
		const int VeskTableCount = {{__SILVER_TABLE_COUNT__}};

		{{__SILVER_SERVICE_NAME__}}SoapClient VeskService = new {{__SILVER_SERVICE_NAME__}}SoapClient();

		VeskTableParams[] VeskTable = new VeskTableParams[]
		{
			{{__SILVER_CONSTRUCT_TABLE_PARAMS__}}
		};

		DataGrid[] VeskGrid = new DataGrid[VeskTableCount];
		ComboBox[] VeskPageSelector = new ComboBox[VeskTableCount];
		TextBox[] VeskFilterBox = new TextBox[VeskTableCount];
		int[] VeskPageIndex = new int[VeskTableCount];

		public VeskPage()
		{
			InitializeComponent();
			for (int i = 0; i < VeskTableCount; i++)
			{
				VeskGrid[i] = (DataGrid)FindName("VeskGrid" + (i + 1));
				VeskPageSelector[i] = (ComboBox)FindName("VeskPager" + (i + 1));
				VeskFilterBox[i] = (TextBox)FindName("VeskFilter" + (i + 1));
				VeskSetColumns(i);
			}
			{{__SILVER_SETUP_ASYNC_HANDLERS__}}
			{{__SILVER_RECORD_COUNT_FIRST_TABLE__}}
		}

		// The grid's columns: caption, field, width and format of each
		// chosen field.
		void VeskSetColumns(int index)
		{
			VeskTableParams table = VeskTable[index];
			VeskGrid[index].AutoGenerateColumns = table.VeskFieldNames.Length == 0;
			for (int c = 0; c < table.VeskFieldNames.Length; c++)
			{
				DataGridTextColumn column = new DataGridTextColumn();
				column.Header = table.VeskCaptions[c];
				column.Width = new DataGridLength(table.VeskWidths[c]);
				Binding binding = new Binding(table.VeskFieldNames[c]);
				if (table.VeskFormats[c] != "")
					binding.StringFormat = table.VeskFormats[c];
				column.Binding = binding;
				VeskGrid[index].Columns.Add(column);
			}
		}

		{{__SILVER_RECORD_COUNT_ASYNC_COMPLETED__}}
		{{__SILVER_GET_RECORD_SET_ASYNC_COMPLETED__}}
		// The where clause of a query: from the blank before its first "where"
		// outside quoted names and string literals to its end; "" when it has
		// none.
		static string VeskWhereClause(string sql)
		{
			char close = '\0';
			for (int i = 0; i < sql.Length; i++)
			{
				char c = sql[i];
				if (close != '\0')
				{
					// A doubled closing character closes and opens again.
					if (c == close)
						close = '\0';
				}
				else if (c == '[')
					close = ']';
				else if (c == '"' || c == '`' || c == '\'')
					close = c;
				else if (char.IsWhiteSpace(c) && i + 6 < sql.Length
					&& string.Compare(sql, i + 1, "where", 0, 5, StringComparison.OrdinalIgnoreCase) == 0
					&& char.IsWhiteSpace(sql[i + 6]))
					return sql.Substring(i);
			}
			return "";
		}

		// The filter box's condition joined to a query: after its where clause
		// with "and", else as a where clause of its own.
		static string VeskJoinCondition(string sql, string condition)
		{
			if (condition == "")
				return "";
			return (VeskWhereClause(sql) == "" ? " where " : " and ") + condition;
		}

		// Requests the page of rows of a table that begins at row start.
		void VeskGetRecordSet(int index, int start)
		{
			string filter = VeskJoinCondition(VeskTable[index].VeskSql, VeskTable[index].VeskCondition);
			string order_by = VeskTable[index].VeskSortColumn == "" ? "" : " order by " + VeskTable[index].VeskSortColumn;
			switch (index)
			{
				{{__SILVER_GET_RECORD_SET_ASYNC__}}
			}
		}

		// Requests the number of rows of a table under its filter.
		void VeskGetRecordCount(int index)
		{
			switch (index)
			{
				{{__SILVER_RECORD_COUNT_ASYNC__}}
			}
		}

		// Fills the page selector of a table with its page numbers and shows
		// the first page.
		void VeskSetPageSize(int index, ref ComboBox pager)
		{
			int size = VeskTable[index].VeskPageSize;
			int pages = (VeskTable[index].VeskTotalCount + size - 1) / size;
			pager.Items.Clear();
			for (int p = 1; p <= pages; p++)
				pager.Items.Add(p.ToString());
			VeskPageIndex[index] = 0;
			if (pages > 0)
				pager.SelectedIndex = 0;
			VeskGetRecordSet(index, 0);
		}

		// The detail tables of a table that has no rows are emptied too.
		void VeskEmptyGrids(int index)
		{
			for (int i = index; i < VeskTableCount; i++)
				VeskGrid[i].ItemsSource = null;
		}

		// Shows a table from its first page after its query or its filter
		// changed: its rows are counted under the query's where clause (the
		// master row's key of a detail table) and the filter box's condition.
		void VeskSetPageData(int index)
		{
			string sql = VeskTable[index].VeskSql;
			VeskTable[index].VeskFilter = VeskWhereClause(sql) + VeskJoinCondition(sql, VeskTable[index].VeskCondition);
			VeskEmptyGrids(index);
			VeskGetRecordCount(index);
		}

		// A row chosen in a master grid loads the rows of its detail table.
		void VeskGrid_SelectionChanged(object sender, SelectionChangedEventArgs e)
		{
			DataGrid grid = (DataGrid)sender;
			object item = null;
			object item2 = null;
			if (VeskTableCount > 1 && grid == VeskGrid[0])
			{
				item = grid.SelectedItem;
				if (item != null)
				{
					{{__SILVER_FILL_TABLE2__}}
				}
			}
			else if (VeskTableCount > 2 && grid == VeskGrid[1])
			{
				item2 = grid.SelectedItem;
				if (item2 != null)
				{
					{{__SILVER_FILL_TABLE3__}}
				}
			}
		}

		int VeskIndexOf(object sender)
		{
			return int.Parse(((FrameworkElement)sender).Tag.ToString());
		}

		void VeskShowPage(int index, int page)
		{
			int pages = VeskPageSelector[index].Items.Count;
			if (page < 0 || page >= pages)
				return;
			VeskPageIndex[index] = page;
			VeskPageSelector[index].SelectedIndex = page;
			VeskGetRecordSet(index, page * VeskTable[index].VeskPageSize);
		}

		void VeskFirst_Click(object sender, RoutedEventArgs e)
		{
			VeskShowPage(VeskIndexOf(sender), 0);
		}

		void VeskPrev_Click(object sender, RoutedEventArgs e)
		{
			int index = VeskIndexOf(sender);
			VeskShowPage(index, VeskPageIndex[index] - 1);
		}

		void VeskNext_Click(object sender, RoutedEventArgs e)
		{
			int index = VeskIndexOf(sender);
			VeskShowPage(index, VeskPageIndex[index] + 1);
		}

		void VeskLast_Click(object sender, RoutedEventArgs e)
		{
			int index = VeskIndexOf(sender);
			VeskShowPage(index, VeskPageSelector[index].Items.Count - 1);
		}

		void VeskPager_SelectionChanged(object sender, SelectionChangedEventArgs e)
		{
			int index = VeskIndexOf(sender);
			int page = VeskPageSelector[index].SelectedIndex;
			if (page >= 0 && page != VeskPageIndex[index])
				VeskShowPage(index, page);
		}

		// The filter box: rows whose sort column begins with the typed text.
		// The text is a value, its single quotes doubled.
		void VeskFilter_LostFocus(object sender, RoutedEventArgs e)
		{
			int index = VeskIndexOf(sender);
			string text = VeskFilterBox[index].Text;
			string column = VeskTable[index].VeskSortColumn;
			VeskTable[index].VeskCondition = text == "" || column == ""
				? ""
				: column + " like '" + text.Replace("'", "''") + "%'";
			VeskSetPageData(index);
		}
	}
}
