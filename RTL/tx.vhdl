-------------------------------------------------------------------------------
-- tx: serial transmitter.
--
-- Loads a byte and sends it on tx_out as a frame: a start bit '0', the eight
-- data bits least significant first, then the stop level '1'.  One bit lasts
-- three clock-enable pulses; busy is '1' while a frame is in progress.
--
-- This is the source of the hand-compiled model in tx.cpp: the line numbers
-- of the vector assignments are those its bound checks report.
-------------------------------------------------------------------------------

library ieee;
use ieee.std_logic_1164.all;
use ieee.std_logic_unsigned.all;

entity tx is
  port (
    clk    : in  std_logic;
    ck_en  : in  std_logic;
    reset  : in  std_logic;
    tx_out : out std_logic;
    d_in   : in  std_logic_vector(7 downto 0);
    load   : in  std_logic;
    busy   : out std_logic
  );
end entity tx;

architecture rtl of tx is

  -- Shift register: tx_out follows data(0).
  signal data       : std_logic_vector(9 downto 0);
  -- Divide-by-three counter of ck_en pulses.
  signal cnt_3      : std_logic_vector(1 downto 0);
  -- One-clock pulse every third ck_en pulse: the bit tick.
  signal ck3_en     : std_logic;
  -- A frame is in progress.
  signal shift_en   : std_logic;
  -- Bit ticks of the frame, 0 to 10.
  signal byte_timer : std_logic_vector(3 downto 0);

begin

  -----------------------------------------------------------------------------
  -- Bit tick: ck3_en pulses for one clock every third ck_en pulse.  A load
  -- presets the counter so that the first tick comes soon after it.
  -----------------------------------------------------------------------------
  bit_cnt_proc : process (clk, reset)
  begin
    if reset = '1' then
      cnt_3 <= "00";
    elsif clk'event and clk = '1' then
      if load = '1' then
        cnt_3 <= "10";
      end if;
      if ck_en = '1' then
        if cnt_3 = "10" then
          ck3_en <= '1';
          cnt_3  <= "00";
        else
          ck3_en <= '0';
          cnt_3  <= cnt_3 + 1;
        end if;
      else
        ck3_en <= '0';
      end if;
    end if;
  end process bit_cnt_proc;

  -----------------------------------------------------------------------------
  -- Shift register: a load (when idle) fills it with the byte, a start bit
  -- and the stop level; each bit tick shifts it towards data(0).
  -----------------------------------------------------------------------------
  shift_data : process (clk, reset, data)
  begin
    if reset = '1' then
      data <= (others => '1');
    elsif clk'event and clk = '1' then
      if load = '1' and shift_en = '0' then
        data <= d_in & "01";
      elsif ck3_en = '1' then
        data <= '1' & data(9 downto 1);
      end if;
    end if;
    tx_out <= data(0);
  end process shift_data;

  -- Frame timer: counts the bit ticks after a load; shift_en stays '1'
  -- through the tenth tick.
  -----------------------------------------------------------------------------
  byte_time : process (clk, reset)
  begin
    if reset = '1' then
      byte_timer <= "0000";
      shift_en   <= '0';
    elsif clk'event and clk = '1' then
      if load = '1' then
        byte_timer <= "0000";
        shift_en   <= '1';
      elsif ck3_en = '1' then
        if byte_timer = "1010" then
          byte_timer <= "1010";
          shift_en   <= '0';
        else
          byte_timer <= byte_timer + 1;
          shift_en   <= '1';
        end if;
      end if;
    end if;
  end process byte_time;

  busy <= shift_en;

end architecture rtl;
