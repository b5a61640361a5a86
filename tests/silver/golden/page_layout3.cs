count=1
						new VeskTableParams( "Select CustomerID, CompanyName from Customers ",				new string[] { "Customer", "Company, Inc." }, // Captions				new string[] { "CustomerID", "CompanyName" }, // Field names				new string[] { "", "" }, // Formatting				new int[] { 60, 150 }, // Column widths 				40, // Page size				"CustomerID", // initial sort column				"")  // Initial filter
					VeskService.GetCustomersRecordCountCompleted += new EventHandler<GetCustomersRecordCountCompletedEventArgs>(VeskService_GetCustomersRecordCountCompleted);			VeskService.GetCustomersRecordSetCompleted += new EventHandler<GetCustomersRecordSetCompletedEventArgs>(VeskService_GetCustomersRecordSetCompleted);
first: VeskService.GetCustomersRecordCountAsync("", ""); end
			void VeskService_GetCustomersRecordCountCompleted(object sender, GetCustomersRecordCountCompletedEventArgs e)		{			 VeskTable[0].VeskTotalCount = e.Result;			 VeskSetPageSize(0, ref VeskPageSelector[0]);		}
			void VeskService_GetCustomersRecordSetCompleted(object sender, GetCustomersRecordSetCompletedEventArgs e)		{			 if (e.Result != null)			  {			   VeskGrid[0].ItemsSource = e.Result.ToList();			   VeskGrid[0].SelectionChanged += new SelectionChangedEventHandler(VeskGrid_SelectionChanged);			  }			 else VeskEmptyGrids(0);		}
							case 0:				VeskService.GetCustomersRecordSetAsync("", VeskTable[index].VeskSql + filter + order_by, start, VeskTable[index].VeskPageSize);				break;
							case 0:				VeskService.GetCustomersRecordCountAsync("", VeskTable[index].VeskFilter);				break;
				
				
namespace SilverlightApplication1; service VeskSampleService twice SilverlightApplication1
left alone: {{__silver_namespace__}} {{__SILVER_UNKNOWN__}} {{__SILVER_NAMESPACE__
